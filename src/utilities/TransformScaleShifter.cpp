/*
 * Registers the scale shifter and reflects its range and uniform switch after the base flags that
 * time the shift.
 */
#include "src/utilities/TransformScaleShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_COMPONENT(TransformScaleShifter);

void TransformScaleShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("range", range);
    fields("uniformScaling", uniformScaling);
}

} // namespace volley
