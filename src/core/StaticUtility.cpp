/*
 * Refuses every call by throwing the shared message, with both arguments left unread.
 */
#include "src/core/StaticUtility.h"

#include "engine/core/Errors.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

void StaticUtility::InvokeStaticConstructor(const TypeInfo&, const std::vector<Value>&) {
    throw NotImplementedError(kInvokeStaticConstructorMessage);
}

} // namespace arcade
