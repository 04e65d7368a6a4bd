#pragma once

#include "engine/physics/PhysicsHandle.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class Collider;
struct ColliderRecord;
class PhysicsWorld;
class RigidBody;

// The physics world's side of an enabled RigidBody: its Bullet body and shape, the colliders that ride
// on it, and what the step keeps from one step to the next.
struct BodyRecord {
    BodyRecord(PhysicsWorld& world, RigidBody& component) : world(world), component(component) {}

    PhysicsWorld& world;
    RigidBody& component;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> compound; // when the body has more than one shape or an offset one
    std::vector<Collider*> colliders;           // solid colliders, in compound child order
    std::vector<Collider*> triggers;            // trigger colliders riding on the body
    // A body whose only collider is one convex trigger at its origin (an arrow) is a single Bullet
    // object: the body carries the trigger's shape, without contact response, and the trigger has no
    // object of its own. Half the broadphase leaves, and the body's own pairs are the trigger's.
    ColliderRecord* ownTrigger = nullptr;
    PhysicsHandle handle;
    int depth = 0;
    int filterLayer = -1; // the layer the broadphase filter was made for
    bool inBullet = false;
    bool dirty = false;
    bool movedKinematically = false;
    bool sleepWritten = false;
    // The pose last written to the transform, to tell code moves from our own writes.
    glm::vec3 writtenPosition{0.f};
    glm::quat writtenRotation{1.f, 0.f, 0.f, 0.f};
    // Kept for contact events and interpolation.
    glm::vec3 stepStartVelocity{0.f};
    glm::vec3 previousPosition{0.f};
    glm::quat previousRotation{1.f, 0.f, 0.f, 0.f};
};

} // namespace engine
