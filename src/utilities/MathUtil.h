#pragma once

#include "src/ArcadeNamespace.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace arcade {

class MathUtil {
public:
    // The cosine of the angle between the two vectors; 0 when either is (nearly) zero.
    static float GetProjectionValue(const glm::vec2& lhs, const glm::vec2& rhs);
    static float GetProjectionValue(const glm::vec3& lhs, const glm::vec3& rhs);
    // A unit direction in the ground plane: 0 degrees along +z, 90 along +x.
    static glm::vec3 GetDirectionFromAngle(float angleInDegrees, float localRotationAngle);
};

} // namespace arcade
