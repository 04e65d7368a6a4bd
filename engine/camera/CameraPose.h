#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Where a camera is, where it looks (+z of the rotation) and how wide it sees.
struct CameraPose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 60.f; // vertical, degrees

    // `from` at t = 0, `to` at t = 1; the rotation takes the shorter way round.
    static CameraPose Blend(const CameraPose& from, const CameraPose& to, float t);
};

} // namespace engine
