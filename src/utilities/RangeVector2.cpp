/*
 * Draws random 2-D points between Min and Max: anywhere in the rectangle they span, or on the
 * straight line that joins them.
 */
#include "src/utilities/RangeVector2.h"

#include "engine/core/Random.h"
#include "src/ArcadeNamespace.h"

#include <algorithm>

namespace arcade {

glm::vec2 RangeVector2::GetRandom() const {
    const float x = Random::Range(Min.x, Max.x);
    const float y = Random::Range(Min.y, Max.y);
    return {x, y};
}

glm::vec2 RangeVector2::GetRandomPointOnLine() const {
    // One t serves both axes, which keeps the point on the line: (0, 0) to (4, 2) with t 0.5 gives
    // (2, 1).
    const float t = std::clamp(Random::Value(), 0.f, 1.f);
    return Min + (Max - Min) * t;
}

} // namespace arcade
