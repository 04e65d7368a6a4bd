/*
 * Runs a subclass's Shift at creation, on the first frame, or at both, and supplies the helpers
 * that subclasses build Shift from. Both callbacks go through ShiftAndRemove.
 */
#include "src/utilities/TransformShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

void TransformShifter::OnCreate() {
    if (shiftOnAwake)
        ShiftAndRemove();
}

void TransformShifter::OnFirstFrame() {
    if (shiftOnStart)
        ShiftAndRemove();
}

// With autoDestroyOnshift off and both start flags on, the object is shifted twice and the offsets
// add up. Shift comes before Destroy because it still works through this component.
void TransformShifter::ShiftAndRemove() {
    Shift();
    if (autoDestroyOnshift)
        Destroy(this);
}

// The offset is added to the current position, so repeated calls accumulate.
void TransformShifter::ShiftPosition(Transform& transform, const RangeVector3& range, bool local) {
    const glm::vec3 offset = range.GetRandom();
    if (local)
        transform.SetLocalPosition(transform.LocalPosition() + offset);
    else
        transform.SetPosition(transform.Position() + offset);
}

void TransformShifter::ShiftRotation(Transform& transform, const RangeVector3& range, Space space) {
    transform.Rotate(range.GetRandom(), space);
}

void TransformShifter::ShiftScale(Transform& transform, const RangeVector3& range, bool uniformScaling) {
    // Offsets are added, not multiplied: scale 1 with an offset of 0.2 becomes 1.2.
    const glm::vec3 offset = uniformScaling ? range.GetRandomPointOnLine() : range.GetRandom();
    transform.SetLocalScale(transform.LocalScale() + offset);
}

void TransformShifter::Reflect(Fields& fields) {
    fields("ShiftOnStart", shiftOnStart).Alias("shiftOnStart");
    fields("ShiftOnAwake", shiftOnAwake).Alias("shiftOnAwake");
    fields("AutoDestroyOnshift", autoDestroyOnshift).Alias("autoDestroyOnshift");
}

} // namespace arcade
