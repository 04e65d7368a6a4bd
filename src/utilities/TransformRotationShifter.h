#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/TransformShifter.h"

namespace arcade {

// Turns its object by random Euler angles (degrees), in its own or in world space.
class TransformRotationShifter : public TransformShifter {
public:
    RangeVector3 range;
    Space space = Space::Self;

    void Shift() override { ShiftRotation(GetTransform(), range, space); }
    void Reflect(Fields& fields) override;
};

} // namespace arcade
