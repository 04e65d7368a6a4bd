#pragma once

#include "engine/core/Transform.h"
#include "src/Namespace.h"

#include <glm/geometric.hpp>

namespace volley {

// Turns about the vertical axis only, to face `point` as if it stood at the transform's own height.
// A point straight above or below leaves the heading as it is.
inline void TurnToward(Transform& transform, const glm::vec3& point) {
    const glm::vec3 own = transform.Position();
    const glm::vec3 level{point.x, own.y, point.z};
    if (glm::length(level - own) < 1e-4f)
        return;
    transform.LookAt(level);
}

} // namespace volley
