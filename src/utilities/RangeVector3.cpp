/*
 * Draws random 3-D points between Min and Max: anywhere in the box they span, or on the straight
 * line that joins them.
 */
#include "src/utilities/RangeVector3.h"

#include "engine/core/Random.h"
#include "src/ArcadeNamespace.h"

#include <algorithm>

namespace arcade {

glm::vec3 RangeVector3::GetRandom() const {
    const float x = Random::Range(Min.x, Max.x);
    const float y = Random::Range(Min.y, Max.y);
    const float z = Random::Range(Min.z, Max.z);
    return {x, y, z};
}

glm::vec3 RangeVector3::GetRandomPointOnLine() const {
    // A single t for x, y and z keeps the point on the line; separate draws would fill the box.
    const float t = std::clamp(Random::Value(), 0.f, 1.f);
    return Min + (Max - Min) * t;
}

} // namespace arcade
