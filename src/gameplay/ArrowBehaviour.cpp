/*
 * Drives one arrow from launch to removal. OnUpdate turns the mesh along the velocity and
 * OnPhysicsStep adds lift while the body is dynamic; making the body kinematic is what ends the
 * flight. OnTriggerEnter does that for a solid collider, picks HitRagdoll or HitSimpleEnemy by the
 * collider's layer, and starts the delayed removal. OnCollisionEnter only stops the arrow and
 * schedules no removal.
 */
#include "src/gameplay/ArrowBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/BoneRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/EnemyBehaviour.h"
#include "src/gameplay/RagdollController.h"
#include "src/movement/MoverController.h"

#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(ArrowBehaviour);

void ArrowBehaviour::Reflect(Fields& f) {
    f("UpForce", UpForce);
    f("DeadMaterial", DeadMaterial);
    f("ThisCollider", ThisCollider);
    f("TrailParticles", TrailParticles);
}

void ArrowBehaviour::OnCreate() {
    thisRigidbody = GetComponent<RigidBody>();
    if (auto* mesh = Owner().GetComponentInChildren<MeshRenderer>())
        thisTransform = Ref<Transform>(&mesh->GetTransform());
}

void ArrowBehaviour::Shoot() {
    StartRoutine(EnableTrailParticles());
}

void ArrowBehaviour::OnUpdate() {
    if (!thisRigidbody || !thisTransform)
        return;
    const glm::vec3 velocity = thisRigidbody->Velocity();
    // Normalizing a velocity near zero would give a meaningless or undefined direction.
    if (glm::length(velocity) > MIN_TURN_SPEED)
        thisTransform->SetForward(glm::normalize(velocity));
}

void ArrowBehaviour::OnPhysicsStep() {
    // A loaded arrow waiting at the spawn point is expected to be kinematic, so the lift starts
    // only when LaunchArrows makes it dynamic.
    if (thisRigidbody && !thisRigidbody->IsKinematic())
        thisRigidbody->AddForce(glm::vec3(0.f, UpForce, 0.f));
}

// A solid contact only stops the arrow; it stays where it landed.
void ArrowBehaviour::OnCollisionEnter(const Collision&) {
    if (thisRigidbody)
        thisRigidbody->SetIsKinematic(true);
}

void ArrowBehaviour::OnTriggerEnter(Collider& other) {
    // Volumes that only sense (an enemy's reach, the base, a finish line, a coin) are flown through; an
    // enemy's root volume would otherwise catch the arrow before the limb inside it.
    if (other.IsTrigger())
        return;
    if (thisRigidbody)
        thisRigidbody->SetIsKinematic(true);
    const int layer = other.Owner().Layer();
    if (layer == LayerMask::NameToLayer(RAGDOLL_LAYER))
        HitRagdoll(other);
    if (layer == LayerMask::NameToLayer(SIMPLE_ENEMY_LAYER))
        HitSimpleEnemy(other);
    StartRoutine(DestroyCoroutine());
}

void ArrowBehaviour::HitRagdoll(Collider& limb) {
    SceneObject& limbObject = limb.Owner();
    AIBehaviour* enemy = limbObject.GetComponentInParent<AIBehaviour>();
    // With its trigger off, a stuck arrow cannot enter further colliders as the limb carries it
    // along.
    if (ThisCollider)
        ThisCollider->SetEnabled(false);
    // Parenting comes before the checks below, so an arrow also sticks in an enemy that is already
    // dead.
    Owner().SetParent(&limbObject, true);
    // Die marks the enemy dead, so later arrows of the volley stop here and the steps below run
    // once for each enemy.
    if (!enemy || enemy->IsDead())
        return;
    RagdollController* ragdoll = limbObject.GetComponentInParent<RagdollController>();
    if (!ragdoll)
        return;
    SceneObject& root = ragdoll->Owner();
    // The mind is looked up on the ragdoll's root, while the check above used the nearest one
    // above the limb.
    if (auto* mind = root.GetComponent<AIBehaviour>())
        mind->Die();
    if (auto* mover = limbObject.GetComponentInParent<MoverController>())
        mover->SetEnabled(false);
    // The root's body and collider are taken out of play before the ragdoll is activated, so the
    // limbs do not fall against the volume of the standing enemy.
    if (auto* body = root.GetComponent<RigidBody>())
        body->SetIsKinematic(true);
    if (auto* collider = root.GetComponent<Collider>())
        collider->SetEnabled(false);
    ragdoll->Activate(true, true);
    // The body's skin: its bone-driven renderer, or the first piece of a body built of mesh pieces.
    Renderer* skin = root.GetComponentInChildren<BoneRenderer>();
    if (!skin)
        skin = root.GetComponentInChildren<MeshRenderer>();
    if (skin && DeadMaterial)
        skin->SetMaterial(DeadMaterial);
}

void ArrowBehaviour::HitSimpleEnemy(Collider& body) {
    if (ThisCollider)
        ThisCollider->SetEnabled(false);
    if (auto* enemy = body.Owner().GetComponent<EnemyBehaviour>())
        enemy->Die();
    // The arrow is destroyed here without waiting for DESTROY_DELAY.
    World::Current().Destroy(&Owner());
}

Routine ArrowBehaviour::EnableTrailParticles() {
    co_await WaitForSeconds{TRAIL_DELAY};
    // The reference is tested after the wait because the object may have gone in the meantime.
    if (TrailParticles)
        TrailParticles->SetActive(true);
}

Routine ArrowBehaviour::DestroyCoroutine() {
    co_await WaitForSeconds{DESTROY_DELAY};
    World::Current().Destroy(&Owner());
}

} // namespace volley
