#include "engine/physics/RigidBody.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
#include <cmath>

namespace engine {

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

namespace {
float DampingOf(float drag) {
    return 1.f - std::exp(-std::max(drag, 0.f));
}
} // namespace

void RigidBody::Changed() {
    if (world_)
        world_->BodyChanged(*this);
}

void RigidBody::SetMass(float mass) {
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
    if (!body_)
        return;
    if (useGravity_) {
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (!isKinematic_)
            body_->setGravity(bullet::ToBt(world_->Gravity()));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    body_->activate(true);
}

void RigidBody::SetDrag(float drag) {
    drag_ = drag;
    if (body_)
        body_->setDamping(DampingOf(drag_), DampingOf(angularDrag_));
}

void RigidBody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_)
        body_->setDamping(DampingOf(drag_), DampingOf(angularDrag_));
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
    return body_ ? bullet::ToGlm(body_->getLinearVelocity()) : glm::vec3(0.f);
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (!body_ || isKinematic_)
        return;
    world_->Flush();
    body_->setLinearVelocity(bullet::ToBt(velocity) * body_->getLinearFactor());
    if (glm::dot(velocity, velocity) > 0.f)
        body_->activate(true);
}

glm::vec3 RigidBody::AngularVelocity() const {
    return body_ ? bullet::ToGlm(body_->getAngularVelocity()) : glm::vec3(0.f);
}

void RigidBody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    if (!body_ || isKinematic_)
        return;
    world_->Flush();
    body_->setAngularVelocity(bullet::ToBt(radiansPerSecond) * body_->getAngularFactor());
    if (glm::dot(radiansPerSecond, radiansPerSecond) > 0.f)
        body_->activate(true);
}

glm::vec3 RigidBody::Position() const {
    return body_ ? bullet::ToGlm(body_->getWorldTransform().getOrigin()) : GetTransform().Position();
}

glm::quat RigidBody::Rotation() const {
    return body_ ? bullet::ToGlm(body_->getWorldTransform().getRotation()) : GetTransform().Rotation();
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!body_ || isKinematic_)
        return;
    world_->Flush();
    const btVector3 f = bullet::ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body_->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        body_->applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        body_->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
        break;
    }
    body_->activate(true);
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode) {
    if (!body_ || isKinematic_)
        return;
    world_->Flush();
    const btVector3 relative = bullet::ToBt(worldPosition) - body_->getCenterOfMassPosition();
    btVector3 f = bullet::ToBt(force);
    switch (mode) {
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange:
        f *= mass_;
        break;
    default:
        break;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyForce(f, relative);
    else
        body_->applyImpulse(f, relative);
    body_->activate(true);
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!body_ || isKinematic_)
        return;
    world_->Flush();
    const btVector3 t = bullet::ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        body_->applyTorque(t);
        break;
    case ForceMode::Impulse:
        body_->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
        break;
    case ForceMode::Acceleration:
        // Whatever the inertia: the velocity it gains over one step.
        body_->setAngularVelocity(body_->getAngularVelocity() +
                                  t * Time::fixedDeltaTime() * body_->getAngularFactor());
        break;
    }
    body_->activate(true);
}

void RigidBody::MovePosition(const glm::vec3& position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void RigidBody::MoveRotation(const glm::quat& rotation) {
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = true;
}

bool RigidBody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (body_)
        body_->activate(true);
}

void RigidBody::Sleep() {
    if (!body_ || isKinematic_)
        return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::OnEnable() {
    PhysicsWorld::Of(World::Current()).AddBody(*this);
}

void RigidBody::OnDisable() {
    if (world_)
        world_->RemoveBody(*this);
}

void RigidBody::OnParentChanged() {
    if (world_)
        world_->ReattachSubtree(Owner());
}

void RigidBody::Reflect(Fields& f) {
    f("mass", mass_);
    f("drag", drag_);
    f("angularDrag", angularDrag_);
    f("useGravity", useGravity_);
    f("isKinematic", isKinematic_);
    f("interpolation", interpolation_);
    f("collisionDetection", collisionDetection_);
    f("constraints", constraints_);
}

VOLLEY_COMPONENT(RigidBody);

} // namespace engine
