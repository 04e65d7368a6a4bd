// The physics world's step: transforms moved by code go into Bullet, one Bullet step, simulated poses
// come back (and are interpolated between steps for the bodies that ask).
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <cmath>

namespace engine {

using namespace physics;
using bullet::ToBt;
using bullet::ToGlm;

// Frame time is added here and each step takes its own length off again. What remains is how far
// the frame has run past the last step, which OnInput turns into a blend factor.
void PhysicsWorld::OnFrameBegin(World& world) {
    interpolationTime_ += world.GetTime().deltaTime;
}

void PhysicsWorld::OnPhysicsStep(World& world, float fixedDeltaTime) {
    if (!world_)
        Setup(world);
    Flush();
    PushTransforms();
    RefreshFilters();
    RecordSweepStarts();
    // With zero substeps Bullet advances once by exactly the time passed in, without its own
    // accumulator or pose interpolation. The engine does both itself.
    impl_->world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    ++stepCount_;
    lastStep_ = fixedDeltaTime;
    interpolationTime_ = std::max(0.0, interpolationTime_ - fixedDeltaTime);
    // Poses are written back before contacts are delivered, so event handlers see the transforms
    // as they are after the step.
    WriteBack();
    GatherContacts();
    DeliverContacts(world);
}

void PhysicsWorld::PushTransforms() {
    // WriteBack relies on parents coming first: setting a parent drags its children along, and
    // each child body is then put at its own simulated pose.
    if (bodiesUnsorted_)
        SortBodies();
    for (const auto& record : bodies_) {
        BodyRecord& b = *record;
        RigidBody& component = b.component;
        btRigidBody& rb = *b.body;
        Transform& t = component.GetTransform();
        b.movedKinematically = false;
        bool moved = false;
        // Starting from Bullet's current pose lets a request for only a position keep the
        // rotation, and the other way round.
        btTransform target = rb.getWorldTransform();
        if (component.hasMovePosition_ || component.hasMoveRotation_) {
            if (component.hasMovePosition_)
                target.setOrigin(ToBt(component.movePosition_));
            if (component.hasMoveRotation_)
                target.setRotation(ToBt(component.moveRotation_));
            component.hasMovePosition_ = component.hasMoveRotation_ = false;
            moved = true;
            // WriteBack skips kinematic bodies unless this is set, since only a requested move
            // leaves their transform behind Bullet's pose.
            b.movedKinematically = component.IsKinematic();
        } else if (t.HasChanged()) {
            glm::vec3 p;
            glm::quat q;
            ReadWorldPose(t, p, q);
            // The changed flag alone does not prove a move: a new scale or the interpolated pose
            // from OnInput can raise it too. Only a pose that differs from the last one written by
            // the engine counts as moved by code.
            if (p != b.writtenPosition || q != b.writtenRotation) {
                target = ToBt(p, q);
                b.writtenPosition = p;
                b.writtenRotation = q;
                moved = true;
            }
            // A copy is walked, so the loop does not depend on ColliderChanged leaving b.colliders
            // alone.
            const std::vector<Collider*> colliders = b.colliders;
            for (Collider* c : colliders)
                if (glm::abs(c->GetTransform().LossyScale()) != RecordOf(*c)->builtScale)
                    ColliderChanged(*c);
        }
        // Colliders on child objects may have been moved relative to the body.
        if (b.compound) {
            const std::vector<Collider*> colliders = b.colliders;
            for (Collider* c : colliders) {
                Transform& ct = c->GetTransform();
                if (&c->Owner() == &component.Owner() || !ct.HasChanged())
                    continue;
                ct.ClearChanged();
                glm::vec3 p;
                glm::quat q;
                c->WorldPose(p, q);
                // The collider's pose is expressed in the body's frame and compared with the one
                // its shape was built with. Without rotation, a body at x = 5 and a collider at x
                // = 7 give a local x of 2, which stays the same when both move together.
                const glm::quat inverse = glm::inverse(t.Rotation());
                const glm::vec3 local = inverse * (p - t.Position());
                const ColliderRecord& cr = *RecordOf(*c);
                // The tolerances absorb rounding, which would otherwise cause rebuilds. The
                // absolute dot product treats q and -q as the same rotation, and its limit
                // corresponds to a turn of roughly 0.16 degrees.
                if (glm::length(local - cr.localPosition) > 1e-5f ||
                    std::abs(glm::dot(inverse * q, cr.localRotation)) < 1.f - 1e-6f)
                    ColliderChanged(*c);
            }
        }
        if (b.dirty) {
            Erase(dirtyBodies_, &b);
            b.dirty = false;
            RebuildBody(b);
        }
        if (moved) {
            rb.setWorldTransform(target);
            if (!component.IsKinematic()) {
                // A teleport: no sweep from the old place, and it does not sleep through being moved.
                rb.setInterpolationWorldTransform(target);
                rb.activate(true);
            }
            b.sleepWritten = false;
        }
        t.ClearChanged();
        b.stepStartVelocity = ToGlm(rb.getLinearVelocity());
        if (component.Interpolation() == RigidbodyInterpolation::Interpolate) {
            // Taken after the new pose is applied, so a teleported body blends from its new place
            // instead of gliding over from the old one.
            b.previousPosition = ToGlm(rb.getWorldTransform().getOrigin());
            b.previousRotation = ToGlm(rb.getWorldTransform().getRotation());
        }
    }
    for (size_t i = 0; i < standalone_.size(); ++i) {
        ColliderRecord& c = *standalone_[i];
        Transform& t = c.component.GetTransform();
        if (!c.body && t.HasChanged()) {
            if (glm::abs(t.LossyScale()) != c.builtScale) {
                ColliderChanged(c.component); // replaces it in the list, placed where it is now
                --i;
                continue;
            }
            PlaceStandalone(c);
        } else if (c.body) {
            PlaceStandalone(c);
        }
        t.ClearChanged();
    }
}

void PhysicsWorld::WriteBack() {
    for (const auto& record : bodies_) {
        BodyRecord& b = *record;
        if (b.component.IsKinematic() && !b.movedKinematically)
            continue;
        btRigidBody& rb = *b.body;
        Transform& t = b.component.GetTransform();
        const bool asleep = !rb.isActive();
        // A sleeping body is written once more after it falls asleep, and again when a parent moved it.
        if (asleep && b.sleepWritten && !t.HasChanged())
            continue;
        b.sleepWritten = asleep;
        const btTransform& pose = rb.getWorldTransform();
        SetWorldPose(t, ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        // The pose is read back rather than copied from Bullet because a parented transform may
        // return slightly rounded values, and PushTransforms compares exactly.
        ReadWorldPose(t, b.writtenPosition, b.writtenRotation);
        t.ClearChanged();
    }
    // Colliders that belong to a body but have their own Bullet object are placed again now that
    // the body's new pose is written.
    for (ColliderRecord* c : standalone_)
        if (c->body)
            PlaceStandalone(*c);
}

void PhysicsWorld::OnInput(World& world) {
    // With a last step of 0.02 s and 0.005 s left over, alpha is 0.25: a quarter of the way from
    // the pose before the step to the one after it. A zero step length gives 1, the simulated
    // pose, and avoids the division.
    const float alpha =
        lastStep_ > 0.f ? static_cast<float>(std::clamp(interpolationTime_ / lastStep_, 0.0, 1.0)) : 1.f;
    for (const auto& record : bodies_) {
        BodyRecord& b = *record;
        if (b.component.Interpolation() != RigidbodyInterpolation::Interpolate || b.component.IsKinematic() ||
            !b.body->isActive())
            continue;
        const btTransform& pose = b.body->getWorldTransform();
        const glm::vec3 p = glm::mix(b.previousPosition, ToGlm(pose.getOrigin()), alpha);
        const glm::quat q = glm::slerp(b.previousRotation, ToGlm(pose.getRotation()), alpha);
        Transform& t = b.component.GetTransform();
        SetWorldPose(t, p, q);
        // Recording the blended pose keeps the next PushTransforms from taking it for a move made
        // by code and pushing it into Bullet.
        ReadWorldPose(t, b.writtenPosition, b.writtenRotation);
    }
}

} // namespace engine
