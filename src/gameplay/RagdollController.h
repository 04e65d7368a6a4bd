#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "src/Namespace.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class AnimationPlayer;
class Animator;
class RigidBody;
} // namespace engine

namespace volley {

// Switches an animated body between its animation (limbs kinematic) and physics (limbs simulated, the
// animation off). Two seconds after it turns on, the limbs lose their joints, colliders and bodies, so
// the body stays where it fell without costing the simulation anything.
class RagdollController : public Component {
public:
    static constexpr float DESTROY_DELAY = 2.f;

    LayerMask TriggerActivation;
    std::vector<Ref<RigidBody>> RagdollParts;

    // isOn: the limbs become simulated and the animation stops; keepVelocity: the limbs take the root
    // body's velocity first, so the body goes on moving the way it was.
    void Activate(bool isOn, bool keepVelocity);
    void SetVelocity(const glm::vec3& vel, const glm::vec3& angVel);
    void AddForce(const glm::vec3& force, float randomness);
    void DestroyRagdoll();

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;

private:
    Routine DestroyCoroutine();
    void TurnOnAnimations(bool isOn);
    void KeepVelocity();

    Ref<AnimationPlayer> childPlaybackComponent;
    Ref<Animator> childAnimator;
    Ref<RigidBody> thisRigidbody;
};

} // namespace volley
