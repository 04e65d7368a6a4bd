#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"
#include "src/utilities/RangeVector3.h"

namespace arcade {

// Gives its object a random offset once, so that copies of one template look different: when created
// and on its first frame (each when its flag is set), removing itself after the shift by default. With
// the defaults the object is shifted once, at creation, and the component is gone before its first
// frame.
class TransformShifter : public Component {
public:
    bool shiftOnStart = true;
    bool shiftOnAwake = true;
    bool autoDestroyOnshift = true;

    virtual void Shift() = 0;

    void OnCreate() override;
    void OnFirstFrame() override;
    void Reflect(Fields& fields) override;

protected:
    TransformShifter() = default;

    // The shifts every kind is made of.
    static void ShiftPosition(Transform& transform, const RangeVector3& range, bool local);
    static void ShiftRotation(Transform& transform, const RangeVector3& range, Space space);
    // One random fraction of the range for all three axes when uniform, else each axis on its own.
    static void ShiftScale(Transform& transform, const RangeVector3& range, bool uniformScaling);

private:
    void ShiftAndRemove();
};

} // namespace arcade
