/*
 * Reflects the offset range and the choice of local or world space, after the base's timing and
 * removal flags.
 */
#include "src/utilities/TransformPositionShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TransformPositionShifter);

void TransformPositionShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("Range", range).Alias("range");
    fields("Local", local).Alias("local");
}

} // namespace arcade
