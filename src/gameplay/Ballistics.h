#pragma once

#include "src/Namespace.h"

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace engine {
class LineRenderer;
}

namespace volley {

// Closed-form answers for a point mass under constant vertical gravity, no drag. Angles are elevations
// in degrees above the horizontal toward the target; gravity is the signed vertical component
// (negative pulls down). Every answer that has no real value comes back empty rather than as NaN or
// infinity, so a caller can never aim or draw along garbage; so does every question with an input that
// is not finite, a negative speed, or an elevation outside (-90, 90) degrees.
class Ballistics {
public:
    struct AngleSolutions {
        float Steep;
        float Flat;
    };
    struct AngleAndSpeed {
        float Angle;
        float Speed;
    };

    // The two elevations that hit the target at this launch speed; empty when it is out of reach.
    static std::optional<AngleSolutions> SolveAngles(const glm::vec3& launch, const glm::vec3& target,
                                                     float speed, float gravity);
    // The launch speed that hits the target at this elevation; empty when no speed can.
    static std::optional<float> SpeedForAngle(const glm::vec3& launch, const glm::vec3& target,
                                              float angleDegrees, float gravity);
    // The elevation and speed that reach the target after exactly `time` seconds; empty for a time that
    // is not positive.
    static std::optional<AngleAndSpeed> AngleAndSpeedForTime(const glm::vec3& launch, const glm::vec3& target,
                                                             float time, float gravity);

    // Points of the flight at t = 0, step, 2 step, ... heading along the horizontal part of `direction`.
    static std::vector<glm::vec3> PathPoints(const glm::vec3& launch, const glm::vec3& direction, float speed,
                                             float angleDegrees, int pointCount, float timeStep,
                                             float gravity);
    // Replaces the renderer's points with PathPoints.
    static void DrawPath(LineRenderer& renderer, const glm::vec3& launch, const glm::vec3& direction,
                         float speed, float angleDegrees, int pointCount, float timeStep, float gravity);

    // Launch and target closer than this horizontally count as straight above or below each other.
    static constexpr float kVerticalEpsilon = 1e-4f;
};

} // namespace volley
