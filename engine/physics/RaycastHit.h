#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class RigidBody;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Include };

struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;

    RigidBody* Body() const;
};

} // namespace engine
