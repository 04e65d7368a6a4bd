#include "src/utilities/RangeFloat.h"

#include "engine/core/Random.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

float RangeFloat::GetRandom() const {
    return Random::Range(Min, Max);
}

// Not std::clamp, which is undefined for Min > Max: a range set the wrong way round is tested against
// Min first, then Max, and never crashes.
float RangeFloat::Clamp(float value) const {
    if (value < Min)
        return Min;
    if (value > Max)
        return Max;
    return value;
}

} // namespace arcade
