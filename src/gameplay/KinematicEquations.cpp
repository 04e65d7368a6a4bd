/*
 * Solves a launch from its apex height and samples the resulting flight. The launch data carries
 * the velocity and the flight time from the first step to the second, which must be given the same
 * origin and gravity for the path to end at the destination.
 */
#include "src/gameplay/KinematicEquations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace volley {

std::string KinematicEquations::LaunchData::ToString() const {
    char text[160];
    std::snprintf(text, sizeof text, "Initial velocity: (%.2f, %.2f, %.2f) Time: %g", initialVelocity.x,
                  initialVelocity.y, initialVelocity.z, static_cast<double>(timeToTarget));
    return text;
}

KinematicEquations::LaunchData KinematicEquations::CalculateLaunchData(const glm::vec3& origin,
                                                                       const glm::vec3& destination,
                                                                       float height, float gravity) {
    const glm::vec3 delta = destination - origin;
    // The climb and the fall are timed apart, as they cover different heights. With height 5,
    // gravity -10 and a level destination each takes 1 second, 2 in all.
    const float timeUp = std::sqrt(-2.f * height / gravity);
    const float timeDown = std::sqrt(2.f * (delta.y - height) / gravity);
    const float timeToTarget = timeUp + timeDown;
    // The vertical part is subtracted below, so under a negative gravity it must point down here:
    // height 5 and gravity -10 give -10, which leaves as +10 upward.
    const float sign = gravity < 0.f ? -1.f : 1.f;
    const glm::vec3 horizontal{delta.x / timeToTarget, 0.f, delta.z / timeToTarget};
    const glm::vec3 vertical = glm::vec3(0.f, 1.f, 0.f) * (std::sqrt(-2.f * gravity * height) * sign);
    return LaunchData(horizontal - vertical, timeToTarget);
}

std::vector<glm::vec3> KinematicEquations::DrawPath(const LaunchData& launchData, const glm::vec3& origin,
                                                    float gravity, int resolution) {
    std::vector<glm::vec3> points{origin};
    points.reserve(static_cast<size_t>(std::max(resolution, 0)) + 1);
    // Starts at 1 because the origin is already in the list. A resolution of 0 or less skips the
    // loop, so the division never meets a zero.
    for (int i = 1; i <= resolution; ++i) {
        const float t = launchData.TimeToTarget() * static_cast<float>(i) / static_cast<float>(resolution);
        points.push_back(origin + launchData.InitialVelocity() * t +
                         glm::vec3(0.f, 1.f, 0.f) * (gravity * t * t / 2.f));
    }
    return points;
}

} // namespace volley
