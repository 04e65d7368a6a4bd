/*
 * Refuses every call by throwing, so the arguments stay unnamed and are never read.
 */
#include "src/core/StaticUtility.h"

#include "engine/core/Errors.h"
#include "src/Namespace.h"

namespace volley {

void StaticUtility::InvokeStaticConstructor(const TypeInfo&, const std::vector<Value>&) {
    throw NotImplementedError(kInvokeStaticConstructorMessage);
}

} // namespace volley
