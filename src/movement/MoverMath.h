#pragma once

#include "src/ArcadeNamespace.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

namespace arcade {

// The vector splits the movers are built from. A direction is normalised first unless its squared
// length is exactly 1, so unit axes pass through untouched and bit-exact.
class MoverMath {
public:
    static glm::vec3 Unit(const glm::vec3& direction) {
        const float squared = glm::dot(direction, direction);
        if (squared == 1.f || squared == 0.f)
            return direction;
        return direction / std::sqrt(squared);
    }
    // The part of `vector` along `direction`.
    static glm::vec3 ExtractDotVector(const glm::vec3& vector, const glm::vec3& direction) {
        const glm::vec3 d = Unit(direction);
        return d * glm::dot(vector, d);
    }
    // The part of `vector` across `direction`.
    static glm::vec3 RemoveDotVector(const glm::vec3& vector, const glm::vec3& direction) {
        return vector - ExtractDotVector(vector, direction);
    }
    static glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& planeNormal) {
        return RemoveDotVector(vector, planeNormal);
    }
    // Moves `current` toward `target` by at most `step`, stopping at the target.
    static glm::vec3 MoveToward(const glm::vec3& current, const glm::vec3& target, float step) {
        const glm::vec3 difference = target - current;
        const float distance = glm::length(difference);
        if (distance <= step || distance == 0.f)
            return target;
        return current + difference / distance * step;
    }
    // The angle in degrees between two vectors, 0 when either is zero. From the sine and the cosine
    // together, so small angles keep their precision (an arc cosine alone rounds them to zero).
    static float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
        return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
    }
    static glm::vec3 ClampLength(const glm::vec3& v, float maxLength) {
        const float length = glm::length(v);
        if (length <= maxLength || length == 0.f)
            return v;
        return v / length * maxLength;
    }
};

} // namespace arcade
