#include "src/gameplay/Ballistics.h"

#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace volley {

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN passes every "out of reach" test as false, so inputs that are not finite are turned away first.
bool Finite(const glm::vec3& launch, const glm::vec3& target, float value, float gravity) {
    return Finite(launch) && Finite(target) && std::isfinite(value) && std::isfinite(gravity);
}

float HorizontalDistance(const glm::vec3& launch, const glm::vec3& target) {
    glm::vec3 delta = target - launch;
    delta.y = 0.f;
    return glm::length(delta);
}

} // namespace

std::optional<Ballistics::AngleSolutions>
Ballistics::SolveAngles(const glm::vec3& launch, const glm::vec3& target, float speed, float gravity) {
    // A negative speed squares to a positive one, but no shot leaves backwards.
    if (!Finite(launch, target, speed, gravity) || speed < 0.f)
        return std::nullopt;
    const float d = HorizontalDistance(launch, target);
    const float dy = target.y - launch.y;
    const float v2 = speed * speed;

    // Straight above or below, the quadratic in tan(angle) degenerates (its leading term is g d^2 = 0):
    // the only shots go straight up, or straight down for a target below.
    if (d < kVerticalEpsilon) {
        if (dy <= 0.f)
            return AngleSolutions{90.f, -90.f};
        const float peak = gravity < 0.f ? v2 / (-2.f * gravity) : INFINITY;
        if (peak < dy)
            return std::nullopt;
        return AngleSolutions{90.f, 90.f};
    }
    // Without gravity the only path is the straight line.
    if (gravity == 0.f) {
        if (speed <= 0.f)
            return std::nullopt;
        const float straight = std::atan2(dy, d) * kRadToDeg;
        return AngleSolutions{straight, straight};
    }

    const float a = gravity * d * d;
    const float b = 2.f * v2 * d;
    const float c = gravity * d * d - 2.f * dy * v2;
    const float discriminant = b * b - 4.f * a * c;
    if (discriminant < 0.f)
        return std::nullopt;
    const float root = std::sqrt(discriminant);
    const float steep = std::atan((-b - root) / (2.f * a)) * kRadToDeg;
    const float flat = std::atan((root - b) / (2.f * a)) * kRadToDeg;
    // A gravity so weak that a underflows, or terms that overflow, leave no real answer.
    if (!std::isfinite(steep) || !std::isfinite(flat))
        return std::nullopt;
    return AngleSolutions{steep, flat};
}

std::optional<float> Ballistics::SpeedForAngle(const glm::vec3& launch, const glm::vec3& target,
                                               float angleDegrees, float gravity) {
    // Beyond the vertical an elevation points away from the target; its tangent would read it as the
    // elevation 180 degrees away (100 as -80).
    if (!Finite(launch, target, angleDegrees, gravity) || !(std::abs(angleDegrees) < 90.f))
        return std::nullopt;
    const float d = HorizontalDistance(launch, target);
    if (d < kVerticalEpsilon)
        return std::nullopt;
    const float dy = target.y - launch.y;
    const float tanTheta = std::tan(angleDegrees * kDegToRad);
    const float denominator = 2.f * (d * tanTheta - dy);
    if (denominator == 0.f)
        return std::nullopt;
    const float squared = -gravity * d * d * (1.f + tanTheta * tanTheta) / denominator;
    // Zero (without gravity, or -0) is no speed: a projectile at rest never arrives.
    if (!(squared > 0.f) || !std::isfinite(squared))
        return std::nullopt;
    return std::sqrt(squared);
}

std::optional<Ballistics::AngleAndSpeed> Ballistics::AngleAndSpeedForTime(const glm::vec3& launch,
                                                                          const glm::vec3& target, float time,
                                                                          float gravity) {
    if (!Finite(launch, target, time, gravity) || !(time > 0.f))
        return std::nullopt;
    const float d = HorizontalDistance(launch, target);
    const float dy = target.y - launch.y;
    const float horizontalSpeed = d / time;
    const float verticalSpeed = dy / time - gravity * time / 2.f;
    // atan2 keeps the straight-up and straight-down cases (no horizontal speed) at +-90 degrees. The
    // speed for that angle, -g d^2 (1 + tan^2) / (2 (d tan - dy)), simplifies to the length of the
    // launch velocity once tan is the ratio of its parts; the length has no division by d.
    const float angle = std::atan2(verticalSpeed, horizontalSpeed) * kRadToDeg;
    const float speed = std::hypot(horizontalSpeed, verticalSpeed);
    if (!std::isfinite(angle) || !std::isfinite(speed))
        return std::nullopt;
    return AngleAndSpeed{angle, speed};
}

std::vector<glm::vec3> Ballistics::PathPoints(const glm::vec3& launch, const glm::vec3& direction,
                                              float speed, float angleDegrees, int pointCount, float timeStep,
                                              float gravity) {
    glm::vec3 heading{direction.x, 0.f, direction.z};
    const float headingLength = glm::length(heading);
    // A vertical direction has no heading: the path then runs straight up and down.
    heading = headingLength > 1e-6f ? heading / headingLength : glm::vec3(0.f);
    const float theta = angleDegrees * kDegToRad;
    const float forwardSpeed = speed * std::cos(theta);
    const float upSpeed = speed * std::sin(theta);

    std::vector<glm::vec3> points;
    points.reserve(static_cast<size_t>(std::max(pointCount, 0)));
    for (int i = 0; i < pointCount; ++i) {
        const float t = timeStep * static_cast<float>(i);
        points.push_back(launch + heading * (forwardSpeed * t) +
                         glm::vec3(0.f, upSpeed * t + gravity * t * t / 2.f, 0.f));
    }
    return points;
}

void Ballistics::DrawPath(LineRenderer& renderer, const glm::vec3& launch, const glm::vec3& direction,
                          float speed, float angleDegrees, int pointCount, float timeStep, float gravity) {
    renderer.SetPositions(PathPoints(launch, direction, speed, angleDegrees, pointCount, timeStep, gravity));
}

} // namespace volley
