/*
 * Links a collider component to its record in the physics world and answers queries about that one
 * shape. Enabling adds the collider to the current world; later changes go through record_->world,
 * and without a record the setters change only the fields. WorldBounds and Raycast flush the world
 * before they read the record. A collider without a record still has bounds, worked out from its
 * transform, but rays miss it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/ColliderRecord.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cmath>

namespace engine {

Collider::Collider() = default;
Collider::~Collider() = default;

RigidBody* Collider::AttachedRigidbody() const {
    return record_ && record_->body ? &record_->body->component : nullptr;
}

void Collider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again returns early, so it does not cause a rebuild.
    if (trigger == isTrigger_)
        return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    material_ = material;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (record_)
        record_->world.ColliderChanged(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(World::Current()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (record_)
        record_->world.RemoveCollider(*this);
}

// A new parent can put a different body above this object, so the attachment is worked out again
// for the owner's subtree.
void Collider::OnParentChanged() {
    if (record_)
        record_->world.ReattachSubtree(Owner());
}

void Collider::WorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = GetTransform();
    rotation = t.Rotation();
    // The centre is scaled, then rotated, then moved: with centre (0, 1, 0), scale 2, no rotation
    // and position (5, 0, 0), the result is (5, 2, 0).
    position = t.Position() + rotation * (center_ * t.LossyScale());
}

Bounds Collider::WorldBounds() const {
    btTransform pose;
    std::unique_ptr<btCollisionShape> temporary;
    const btCollisionShape* shape = nullptr;
    if (record_) {
        record_->world.Flush();
        pose = record_->Pose();
        shape = record_->shape.get();
    } else {
        // Not in the physics world: the box it would have there.
        glm::vec3 p;
        glm::quat q;
        WorldPose(p, q);
        pose = bullet::ToBt(p, q);
        // MakeShape expects an absolute scale, so a mirrored object passes its positive size. The
        // temporary owns the shape until its box has been read.
        temporary = MakeShape(glm::abs(GetTransform().LossyScale()));
        shape = temporary.get();
    }
    btVector3 min, max;
    shape->getAabb(pose, min, max);
    return {bullet::ToGlm(min), bullet::ToGlm(max)};
}

bool Collider::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                       float maxDistance) const {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too, along with a zero direction,
    // which could not be normalised below.
    if (!record_ || !(length > 0.f) || !(maxDistance > 0.f))
        return false;
    record_->world.Flush();
    // The default distance is infinite and would give the ray no usable end point, so such a ray
    // stops at 10000 units.
    const float distance = std::isfinite(maxDistance) ? maxDistance : 1e4f;
    const btVector3 from = bullet::ToBt(origin);
    const btVector3 to = bullet::ToBt(origin + direction / length * distance);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &record_->Owner(),
                                    record_->shape.get(), record_->Pose(), result);
    if (!result.hasHit())
        return false;
    hit.point = bullet::ToGlm(result.m_hitPointWorld);
    hit.normal = glm::normalize(bullet::ToGlm(result.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the ray: 0.25 of a distance of 10 is a hit at 2.5,
    // whatever the length of direction.
    hit.distance = result.m_closestHitFraction * distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

void Collider::Reflect(Fields& f) {
    f("Center", center_).Alias("center");
    f("IsTrigger", isTrigger_).Alias("isTrigger");
    f("Material", material_).Alias("material");
}

} // namespace engine
