#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/TransformShifter.h"

namespace arcade {

// Moves its object by a random offset, in local or world space.
class TransformPositionShifter : public TransformShifter {
public:
    RangeVector3 range;
    bool local = true;

    void Shift() override { ShiftPosition(GetTransform(), range, local); }
    void Reflect(Fields& fields) override;
};

} // namespace arcade
