/*
 * Reflects the range of angles and the space they are applied in, after the base's timing and
 * removal flags.
 */
#include "src/utilities/TransformRotationShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TransformRotationShifter);

void TransformRotationShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("Range", range).Alias("range");
    fields("Space", space).Alias("space");
}

} // namespace arcade
