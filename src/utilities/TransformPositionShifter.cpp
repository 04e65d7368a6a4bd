/*
 * Registers the position shifter and reflects its range and space choice after the base flags that
 * time the shift.
 */
#include "src/utilities/TransformPositionShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_COMPONENT(TransformPositionShifter);

void TransformPositionShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("range", range);
    fields("local", local);
}

} // namespace volley
