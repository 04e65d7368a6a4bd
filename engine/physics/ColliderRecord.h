#pragma once

#include "engine/physics/PhysicsHandle.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {

class Collider;
class PhysicsWorld;
struct BodyRecord;

// The physics world's side of an enabled Collider: its Bullet shape, the body it rides on, and its own
// Bullet object when it has one (static colliders and triggers).
struct ColliderRecord {
    ColliderRecord(PhysicsWorld& world, Collider& component) : world(world), component(component) {}

    // The Bullet object the collider's shape is part of, and the shape's pose in world space.
    btCollisionObject& Owner() const;
    btTransform Pose() const;

    PhysicsWorld& world;
    Collider& component;
    BodyRecord* body = nullptr; // null for a static collider
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // static and trigger colliders only
    PhysicsHandle handle;
    glm::vec3 builtScale{1.f};
    glm::vec3 localPosition{0.f}; // the shape's pose relative to its body
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    int childIndex = -1;  // in the body's compound shape
    int filterLayer = -1; // the layer the broadphase filter was made for
    bool inBullet = false;
};

} // namespace engine
