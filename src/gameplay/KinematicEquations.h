#pragma once

#include "src/Namespace.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace volley {

// Launch velocities that carry a projectile over a chosen apex height, for tools and experiments; the
// game's own aiming goes through FiringSolution.
class KinematicEquations {
public:
    class LaunchData {
    public:
        LaunchData(const glm::vec3& initialVelocity, float timeToTarget)
            : initialVelocity(initialVelocity), timeToTarget(timeToTarget) {}

        glm::vec3 InitialVelocity() const { return initialVelocity; }
        float TimeToTarget() const { return timeToTarget; }
        std::string ToString() const;

    private:
        glm::vec3 initialVelocity;
        float timeToTarget;
    };

    // The flight rises `height` above the origin and falls onto the destination. A real answer needs
    // gravity below zero and a height at least zero and at least the destination's rise; otherwise the
    // square roots have nothing to take and the result holds NaN.
    static LaunchData CalculateLaunchData(const glm::vec3& origin, const glm::vec3& destination, float height,
                                          float gravity);
    // The polyline an editor would draw for the flight: the origin, then `resolution` points evenly
    // spaced in time up to the arrival. Nothing draws it in the running game.
    static std::vector<glm::vec3> DrawPath(const LaunchData& launchData, const glm::vec3& origin,
                                           float gravity, int resolution);
};

} // namespace volley
