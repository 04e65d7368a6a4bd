#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/Range.h"

namespace arcade {

class RangeFloat : public Range<float> {
public:
    using Range::Range;

    // Uniform in [Min, Max], both ends included.
    float GetRandom() const override;
    float Clamp(float value) const;
};

} // namespace arcade
