#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    glm::vec3 point{0.f};
    // From the other collider toward the receiving one.
    glm::vec3 normal{0.f};
    // Negative when the shapes overlap.
    float separation = 0.f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision handler receives, seen from the receiving collider.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    RigidBody* rigidbody = nullptr; // the other collider's body; null when it is static
    // The other side's velocity minus the receiver's, taken before the step that reports it, so an
    // enter carries the speed of the impact rather than what the solver left of it.
    glm::vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts; // empty on exit

    SceneObject& Object() const;
};

} // namespace engine
