/*
 * Keeps a body's settings in its own fields and passes them, with forces and velocities, to the
 * Bullet body reached through record_, which is set only while the body is enabled. Mass,
 * kinematic mode, collision detection and constraints go through Changed() and reach Bullet at the
 * world's next Flush(), while gravity and damping are written to it directly. Calls that set
 * velocities or add forces flush first, so they act on the current settings, and do nothing on a
 * disabled or kinematic body. Moves asked for are only stored, for the world to take at its next
 * step.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

btRigidBody* RigidBody::BulletBody() const {
    return record_ ? record_->body.get() : nullptr;
}

namespace {
// Bullet's damping is the share of velocity lost per second: a step keeps (1 - damping)^dt, which
// here comes to exp(-drag dt). Drag 1 gives 0.632, so half a second keeps 0.607 of the velocity.
// Negative drag counts as 0.
float DampingOf(float drag) {
    return 1.f - std::exp(-std::max(drag, 0.f));
}
} // namespace

void RigidBody::Changed() {
    if (record_)
        record_->world.BodyChanged(*this);
}

void RigidBody::SetMass(float mass) {
    // Bullet takes a mass of 0 to mean a body that cannot move, so zero and negative masses become
    // a tiny positive one.
    mass_ = std::max(mass, 1e-7f);
    Changed();
}

void RigidBody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_)
        return;
    isKinematic_ = kinematic;
    Changed();
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_)
        return;
    useGravity_ = useGravity;
    if (!record_)
        return;
    if (useGravity_) {
        // The flag decides whether later changes of the world's gravity reach this body. It leaves
        // the gravity already stored in the body alone, so that is set as well.
        record_->body->setFlags(record_->body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (!isKinematic_)
            record_->body->setGravity(bullet::ToBt(record_->world.Gravity()));
    } else {
        record_->body->setFlags(record_->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        record_->body->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would hang in the air, or stay at rest, until something else woke it.
    record_->body->activate(true);
}

void RigidBody::SetDrag(float drag) {
    drag_ = drag;
    // Bullet sets both dampings in one call, so the angular one is passed again unchanged.
    if (record_)
        record_->body->setDamping(DampingOf(drag_), DampingOf(angularDrag_));
}

void RigidBody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (record_)
        record_->body->setDamping(DampingOf(drag_), DampingOf(angularDrag_));
}

void RigidBody::SetCollisionDetection(CollisionDetectionMode mode) {
    collisionDetection_ = mode;
    Changed();
}

void RigidBody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    Changed();
}

glm::vec3 RigidBody::Velocity() const {
    return record_ ? bullet::ToGlm(record_->body->getLinearVelocity()) : glm::vec3(0.f);
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (!record_ || isKinematic_)
        return;
    record_->world.Flush();
    // The setter does not apply the per-axis factor itself: with (1, 0, 1), a velocity of (3, 5,
    // 2) becomes (3, 0, 2). The flush above has to come first, or a pending constraint change
    // would be missed.
    record_->body->setLinearVelocity(bullet::ToBt(velocity) * record_->body->getLinearFactor());
    // Setting a zero velocity does not wake a sleeping body.
    if (glm::dot(velocity, velocity) > 0.f)
        record_->body->activate(true);
}

glm::vec3 RigidBody::AngularVelocity() const {
    return record_ ? bullet::ToGlm(record_->body->getAngularVelocity()) : glm::vec3(0.f);
}

void RigidBody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    if (!record_ || isKinematic_)
        return;
    record_->world.Flush();
    record_->body->setAngularVelocity(bullet::ToBt(radiansPerSecond) * record_->body->getAngularFactor());
    if (glm::dot(radiansPerSecond, radiansPerSecond) > 0.f)
        record_->body->activate(true);
}

glm::vec3 RigidBody::Position() const {
    return record_ ? bullet::ToGlm(record_->body->getWorldTransform().getOrigin())
                   : GetTransform().Position();
}

glm::quat RigidBody::Rotation() const {
    return record_ ? bullet::ToGlm(record_->body->getWorldTransform().getRotation())
                   : GetTransform().Rotation();
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!record_ || isKinematic_)
        return;
    record_->world.Flush();
    const btVector3 f = bullet::ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        record_->body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides by the mass during the step, so this cancels it: 3 m/s² on 2 kg is a
        // force of 6 N.
        record_->body->applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        record_->body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // Unlike the force and impulse calls, this one needs the axis factor applied by hand.
        record_->body->setLinearVelocity(record_->body->getLinearVelocity() +
                                         f * record_->body->getLinearFactor());
        break;
    }
    record_->body->activate(true);
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode) {
    if (!record_ || isKinematic_)
        return;
    record_->world.Flush();
    // Bullet wants the offset from the centre of mass in world axes, and turns the body by offset
    // × force: (0, 10, 0) applied 1 m along x gives a torque of 10 about z.
    const btVector3 relative = bullet::ToBt(worldPosition) - record_->body->getCenterOfMassPosition();
    btVector3 f = bullet::ToBt(force);
    switch (mode) {
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange:
        // Makes the change of linear motion independent of mass; the spin still depends on the
        // inertia.
        f *= mass_;
        break;
    default:
        break;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        record_->body->applyForce(f, relative);
    else
        record_->body->applyImpulse(f, relative);
    record_->body->activate(true);
}

// Force and Impulse go through the body's inertia. The other two write the angular velocity at
// once, even Acceleration: 10 rad/s² with a step of 0.02 s adds 0.2 rad/s during the call.
void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!record_ || isKinematic_)
        return;
    record_->world.Flush();
    const btVector3 t = bullet::ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        record_->body->applyTorque(t);
        break;
    case ForceMode::Impulse:
        record_->body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        record_->body->setAngularVelocity(record_->body->getAngularVelocity() +
                                          t * record_->body->getAngularFactor());
        break;
    case ForceMode::Acceleration:
        // Whatever the inertia: the velocity it gains over one step.
        record_->body->setAngularVelocity(record_->body->getAngularVelocity() +
                                          t * Time::fixedDeltaTime() * record_->body->getAngularFactor());
        break;
    }
    record_->body->activate(true);
}

// A later call before the step replaces this one. Position and rotation have separate flags, so
// either can be asked for alone.
void RigidBody::MovePosition(const glm::vec3& position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void RigidBody::MoveRotation(const glm::quat& rotation) {
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = true;
}

bool RigidBody::IsSleeping() const {
    return record_ && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (record_)
        record_->body->activate(true);
}

void RigidBody::Sleep() {
    if (!record_ || isKinematic_)
        return;
    // Cleared so the body does not resume its old motion when something wakes it.
    record_->body->setLinearVelocity(btVector3(0, 0, 0));
    record_->body->setAngularVelocity(btVector3(0, 0, 0));
    record_->body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::OnEnable() {
    PhysicsWorld::Of(World::Current()).AddBody(*this);
}

void RigidBody::OnDisable() {
    // Uses the world that holds the record, which need not be the current one.
    if (record_)
        record_->world.RemoveBody(*this);
}

void RigidBody::OnParentChanged() {
    if (record_)
        record_->world.ReattachSubtree(Owner());
}

// Binds the fields themselves, so a value written through f does not pass through the setters.
void RigidBody::Reflect(Fields& f) {
    f("Mass", mass_).Alias("mass");
    f("Drag", drag_).Alias("drag");
    f("AngularDrag", angularDrag_).Alias("angularDrag");
    f("UseGravity", useGravity_).Alias("useGravity");
    f("IsKinematic", isKinematic_).Alias("isKinematic");
    f("Interpolation", interpolation_).Alias("interpolation");
    f("CollisionDetection", collisionDetection_).Alias("collisionDetection");
    f("Constraints", constraints_).Alias("constraints");
}

ENGINE_COMPONENT(RigidBody);

} // namespace engine
