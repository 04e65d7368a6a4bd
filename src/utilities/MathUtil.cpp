/*
 * Compares directions independently of vector length, and turns angles in degrees into
 * ground-plane directions.
 */
#include "src/utilities/MathUtil.h"

#include "src/ArcadeNamespace.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace arcade {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Shorter vectors count as zero: normalising them would only amplify noise (or divide by zero).
constexpr float kMinLength = 1e-5f;

// The zero vector it returns for a too short input makes the dot products below come out as 0.
template <class V> V NormalizedOrZero(const V& v) {
    const float length = glm::length(v);
    return length > kMinLength ? v / length : V(0.f);
}

} // namespace

// Lengths cancel out: (2, 0) and (3, 3) give about 0.707, the cosine of 45 degrees.
float MathUtil::GetProjectionValue(const glm::vec2& lhs, const glm::vec2& rhs) {
    return glm::dot(NormalizedOrZero(lhs), NormalizedOrZero(rhs));
}

float MathUtil::GetProjectionValue(const glm::vec3& lhs, const glm::vec3& rhs) {
    return glm::dot(NormalizedOrZero(lhs), NormalizedOrZero(rhs));
}

glm::vec3 MathUtil::GetDirectionFromAngle(float angleInDegrees, float localRotationAngle) {
    // The two angles simply add up: 60 and 30 give 90 degrees, about (1, 0, 0).
    const float theta = (angleInDegrees + localRotationAngle) * kDegreesToRadians;
    return {std::sin(theta), 0.f, std::cos(theta)};
}

} // namespace arcade
