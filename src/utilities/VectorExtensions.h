#pragma once

#include "src/ArcadeNamespace.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace arcade {

// Between the ground plane and 2-D coordinates: a point's z becomes the 2-D y and back.
class VectorExtensions {
public:
    static glm::vec2 ToXY(const glm::vec3& v) { return {v.x, v.z}; }
    static glm::vec3 ToXZ(const glm::vec2& v, float yValue) { return {v.x, yValue, v.y}; }
};

} // namespace arcade
