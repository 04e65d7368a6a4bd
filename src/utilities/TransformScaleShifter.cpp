/*
 * Reflects the range of scale offsets and the uniform switch, after the base's timing and removal
 * flags.
 */
#include "src/utilities/TransformScaleShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TransformScaleShifter);

void TransformScaleShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("Range", range).Alias("range");
    fields("UniformScaling", uniformScaling).Alias("uniformScaling");
}

} // namespace arcade
