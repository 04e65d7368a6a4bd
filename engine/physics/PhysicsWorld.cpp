/*
 * Owns the Bullet world and applies the settings that hold for the whole simulation: gravity,
 * sleep thresholds and which layers meet. The service is reached through a World, and the first
 * access loads the layer matrix from that world's settings. Matrix changes only raise dirty flags
 * here, while gravity and sleep thresholds go to Bullet at once.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Errors.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"

// The physics world's jobs live in a file each: this one (the service and its settings),
// PhysicsMembership.cpp, PhysicsBuild.cpp, PhysicsStep.cpp, PhysicsContacts.cpp and PhysicsQueries.cpp.

namespace engine {

using bullet::ToBt;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // All bits set: every layer meets every other until Setup loads the matrix.
    collidesWith_.fill(~0u);
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the service goes; whatever is left is taken out of Bullet here.
    for (Joint* j : joints_)
        if (j->constraint_) {
            // Constraints leave before the bodies they refer to.
            impl_->world.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->world_ = nullptr;
        }
    for (const auto& b : bodies_) {
        if (b->inBullet)
            impl_->world.removeRigidBody(b->body.get());
        // The component may outlive this service, so it must not keep a pointer to a record about
        // to be freed.
        b->component.record_ = nullptr;
    }
    for (const auto& [component, c] : colliders_) {
        if (c->object && c->inBullet)
            impl_->world.removeCollisionObject(c->object.get());
        c->component.record_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    PhysicsWorld& physics = world.Service<PhysicsWorld>();
    // An unset world marks a service that has not been set up, so Setup runs on first use.
    if (!physics.world_)
        physics.Setup(world);
    return physics;
}

PhysicsWorld& PhysicsWorld::Current() {
    return Of(World::Current());
}

btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() {
    return impl_->world;
}

void PhysicsWorld::Setup(World& world) {
    world_ = &world;
    SetCollisionMatrix(Settings::Of(world).CollisionMatrix());
}

void PhysicsWorld::SetCollisionMatrix(const std::array<uint32_t, 32>& collidesWith) {
    collidesWith_ = collidesWith;
    filtersDirty_ = dirty_ = true;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32)
        throw IndexOutOfRangeError("Layers are 0 to 31.");
    if (ignore) {
        // Both rows change, which keeps the pair symmetric: ignoring 3 and 5 clears bit 5 of row 3
        // and bit 3 of row 5.
        collidesWith_[layerA] &= ~(1u << layerB);
        collidesWith_[layerB] &= ~(1u << layerA);
    } else {
        collidesWith_[layerA] |= 1u << layerB;
        collidesWith_[layerB] |= 1u << layerA;
    }
    filtersDirty_ = dirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32)
        throw IndexOutOfRangeError("Layers are 0 to 31.");
    return !(collidesWith_[layerA] & (1u << layerB));
}

LayerMask PhysicsWorld::CollidesWith(int layer) const {
    // A layer outside 0 to 31 throws from at(); a negative one becomes a huge index and throws
    // too.
    return LayerMask(collidesWith_.at(static_cast<size_t>(layer)));
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet does not move sleeping bodies, so those that feel gravity are woken to respond to the
    // new value.
    for (const auto& b : bodies_)
        if (b->component.UseGravity() && !b->component.IsKinematic())
            b->body->activate(true);
}

void PhysicsWorld::SetSleepThresholds(float linear, float angular) {
    linearSleep_ = linear;
    angularSleep_ = angular;
    for (const auto& b : bodies_)
        b->body->setSleepingThresholds(linear, angular);
}

} // namespace engine
