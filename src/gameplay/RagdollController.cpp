/*
 * Gathers the rigid bodies below the animated part of a character on creation and sets them
 * kinematic. From then on Activate holds the animation components and the limbs in opposite
 * states: one side drives the body while the other is off. A trigger contact on a chosen layer, or
 * a caller, turns the ragdoll on, which also starts the delayed teardown of the limbs' physics.
 */
#include "src/gameplay/RagdollController.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

namespace volley {

ENGINE_COMPONENT(RagdollController);

void RagdollController::Reflect(Fields& f) {
    f("TriggerActivation", TriggerActivation);
    f("RagdollParts", RagdollParts);
}

void RagdollController::OnCreate() {
    childAnimator = Ref<Animator>(Owner().GetComponentInChildren<Animator>());
    childPlaybackComponent = Ref<AnimationPlayer>(Owner().GetComponentInChildren<AnimationPlayer>());
    thisRigidbody = Ref<RigidBody>(GetComponent<RigidBody>());
    // The limbs are what the animation moves; a character animated by a playback component alone has
    // its limbs below that component.
    const SceneObject* skeleton = childAnimator           ? &childAnimator->Owner()
                                  : childPlaybackComponent ? &childPlaybackComponent->Owner()
                                                           : nullptr;
    // The list is also a reflected field, so whatever was loaded into it is replaced by the limbs
    // found here. Without an animator or playback component it stays empty.
    RagdollParts.clear();
    if (skeleton)
        for (RigidBody* part : skeleton->GetComponentsInChildren<RigidBody>())
            RagdollParts.emplace_back(part);
    Activate(false, true);
}

void RagdollController::Activate(bool isOn, bool keepVelocity) {
    // The routine waits before it touches a limb, so the limbs are still there for the steps
    // below.
    if (isOn)
        StartRoutine(DestroyCoroutine());
    // The animation stops before the limbs are released, so the two do not both move them.
    TurnOnAnimations(!isOn);
    if (keepVelocity)
        KeepVelocity();
    for (const Ref<RigidBody>& part : RagdollParts) {
        if (!part)
            continue;
        part->SetInterpolation(RigidbodyInterpolation::Interpolate);
        part->SetIsKinematic(!isOn);
        part->SetCollisionDetection(CollisionDetectionMode::ContinuousDynamic);
    }
}

void RagdollController::TurnOnAnimations(bool isOn) {
    if (childPlaybackComponent)
        childPlaybackComponent->SetEnabled(isOn);
    if (childAnimator)
        childAnimator->SetEnabled(isOn);
}

void RagdollController::KeepVelocity() {
    if (thisRigidbody)
        SetVelocity(thisRigidbody->Velocity(), thisRigidbody->AngularVelocity());
}

void RagdollController::SetVelocity(const glm::vec3& vel, const glm::vec3& angVel) {
    for (const Ref<RigidBody>& part : RagdollParts) {
        if (!part)
            continue;
        part->SetVelocity(vel);
        part->SetAngularVelocity(angVel);
    }
}

// Each limb draws its own direction: a force 10 long with a randomness of 2 gives every limb an
// impulse between 8 and 12 long.
void RagdollController::AddForce(const glm::vec3& force, float randomness) {
    for (const Ref<RigidBody>& part : RagdollParts)
        if (part)
            part->AddForce(force + Random::OnUnitSphere() * randomness, ForceMode::Impulse);
}

void RagdollController::DestroyRagdoll() {
    World& world = World::Current();
    for (const Ref<RigidBody>& part : RagdollParts) {
        if (!part)
            continue;
        SceneObject& limb = part->Owner();
        // The joint and the collider go before the body they belong to.
        if (auto* joint = limb.GetComponent<Joint>())
            world.Destroy(joint);
        if (auto* collider = limb.GetComponent<Collider>())
            world.Destroy(collider);
        world.Destroy(part.Get());
    }
    // With the list empty, later calls to SetVelocity, AddForce or DestroyRagdoll loop over
    // nothing.
    RagdollParts.clear();
}

Routine RagdollController::DestroyCoroutine() {
    co_await WaitForSeconds{DESTROY_DELAY};
    DestroyRagdoll();
}

void RagdollController::OnTriggerEnter(Collider& other) {
    if (TriggerActivation.Contains(other.Owner().Layer()))
        Activate(true, true);
}

} // namespace volley
