#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/TransformShifter.h"

namespace arcade {

// Position, then rotation, then scale, each shifted as its own shifter would.
class TransformPRSShifter : public TransformShifter {
public:
    RangeVector3 positionRange;
    RangeVector3 rotationRange;
    RangeVector3 localScaleRange;
    bool local = true;
    Space space = Space::Self;
    bool uniformScaling = true;

    void Shift() override;
    void Reflect(Fields& fields) override;
};

} // namespace arcade
