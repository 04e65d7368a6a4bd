#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/Range.h"

namespace arcade {

class RangeInt : public Range<int> {
public:
    using Range::Range;

    // Uniform in [Min, Max): Max is excluded; a range with Min equal to Max yields Min.
    int GetRandom() const override;
};

} // namespace arcade
