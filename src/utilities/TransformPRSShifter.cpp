/*
 * Shifts position, rotation and scale in one pass by handing three separate ranges to the base
 * class's helpers. The base decides when Shift runs and whether the component is then removed.
 */
#include "src/utilities/TransformPRSShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TransformPRSShifter);

void TransformPRSShifter::Shift() {
    Transform& transform = GetTransform();
    // Each helper makes its own draw from its own range, so the three offsets are not tied to each
    // other.
    ShiftPosition(transform, positionRange, local);
    ShiftRotation(transform, rotationRange, space);
    ShiftScale(transform, localScaleRange, uniformScaling);
}

void TransformPRSShifter::Reflect(Fields& fields) {
    // Records the base's timing and removal flags along with the fields below.
    TransformShifter::Reflect(fields);
    fields("PositionRange", positionRange).Alias("positionRange");
    fields("RotationRange", rotationRange).Alias("rotationRange");
    fields("LocalScaleRange", localScaleRange).Alias("localScaleRange");
    fields("Local", local).Alias("local");
    fields("Space", space).Alias("space");
    fields("UniformScaling", uniformScaling).Alias("uniformScaling");
}

} // namespace arcade
