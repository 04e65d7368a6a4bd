#include "src/utilities/TransformPRSShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TransformPRSShifter);

void TransformPRSShifter::Shift() {
    Transform& transform = GetTransform();
    ShiftPosition(transform, positionRange, local);
    ShiftRotation(transform, rotationRange, space);
    ShiftScale(transform, localScaleRange, uniformScaling);
}

void TransformPRSShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("positionRange", positionRange);
    fields("rotationRange", rotationRange);
    fields("localScaleRange", localScaleRange);
    fields("local", local);
    fields("space", space);
    fields("uniformScaling", uniformScaling);
}

} // namespace arcade
