#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/TransformShifter.h"

namespace arcade {

// Adds a random amount to its object's local scale; uniformly by default, keeping its proportions.
class TransformScaleShifter : public TransformShifter {
public:
    RangeVector3 range;
    bool uniformScaling = true;

    void Shift() override { ShiftScale(GetTransform(), range, uniformScaling); }
    void Reflect(Fields& fields) override;
};

} // namespace arcade
