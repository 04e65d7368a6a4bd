#pragma once

#include <vector>

namespace engine {

class Collider;
class RigidBody;

// The user pointer of every Bullet object the engine makes: which collider or body it stands for,
// and the facts the pair filter needs without touching the components.
struct PhysicsHandle {
    RigidBody* body = nullptr;    // the body it belongs to (a body's own object, or a trigger riding on it)
    Collider* collider = nullptr; // set for an object made for one collider; null for a body's own object
    bool moving = false;          // belongs to a body (dynamic or kinematic)
    bool dynamic = false;         // is a dynamic body
    bool trigger = false;
    const std::vector<Collider*>* solids = nullptr; // a body's colliders, in compound child order

    // The collider behind a Bullet contact or hit on this object; `childIndex` is the compound child.
    Collider* ColliderAt(int childIndex) const {
        if (collider)
            return collider;
        if (!solids || solids->empty())
            return nullptr;
        if (childIndex >= 0 && childIndex < static_cast<int>(solids->size()))
            return (*solids)[childIndex];
        return solids->size() == 1 ? solids->front() : nullptr;
    }
};

} // namespace engine
