/*
 * Each update splits the controller's velocity along the transform's up axis and writes both parts
 * to the animator, while landings arrive as events. The horizontal part is smoothed from one
 * update to the next; the vertical part is passed on as it is. OnCreate must run before OnEnable,
 * which subscribes to the controller found there.
 */
#include "src/movement/MoverAnimation.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "src/movement/Controller.h"
#include "src/movement/MoverMath.h"

#include <algorithm>

namespace arcade {

ENGINE_COMPONENT(MoverAnimation);

void MoverAnimation::Reflect(Fields& f) {
    f("UseStrafeAnimations", useStrafeAnimations).Alias("useStrafeAnimations");
    f("SmoothingFactor", smoothingFactor).Alias("smoothingFactor");
}

void MoverAnimation::OnCreate() {
    controller = GetComponent<Controller>();
    animator = Owner().GetComponentInChildren<Animator>();
    animatorTransform = animator ? &animator->GetTransform() : nullptr;
    tr = &GetTransform();
}

void MoverAnimation::OnEnable() {
    if (!controller)
        return;
    Listen(controller->OnLand, [this](glm::vec3 v) { OnLand(v); });
    Listen(controller->OnJump, [this](glm::vec3 v) { OnJump(v); });
}

void MoverAnimation::OnLand(glm::vec3) {
    if (animator)
        animator->SetTrigger("OnLand");
}

void MoverAnimation::OnJump(glm::vec3) {}

void MoverAnimation::OnUpdate() {
    if (!controller || !animator)
        return;
    const glm::vec3 up = tr->Up();
    const glm::vec3 velocity = controller->GetVelocity();
    const glm::vec3 horizontal = MoverMath::RemoveDotVector(velocity, up);
    const glm::vec3 vertical = velocity - horizontal;

    // Each update closes a fixed share of the gap: at 0.8, a speed going from 0 to 10 reads 8,
    // then 9.6. The clamp stops a larger factor from overshooting.
    oldMovementVelocity += (horizontal - oldMovementVelocity) * std::clamp(smoothingFactor, 0.f, 1.f);

    const float verticalLength = glm::length(vertical);
    // Gives +1 when moving up and -1 when moving down, so a fall at 5 is written as -5; the test
    // avoids dividing by zero.
    const float verticalSign = verticalLength > 0.f ? glm::dot(vertical / verticalLength, up) : 0.f;
    animator->SetFloat("VerticalSpeed", verticalLength * verticalSign);
    animator->SetFloat("HorizontalSpeed", glm::length(oldMovementVelocity));
    if (useStrafeAnimations) {
        // Measured in the animator's own space, so a model turned away from its direction of
        // travel reports strafing.
        const glm::vec3 local = animatorTransform->InverseTransformVector(oldMovementVelocity);
        animator->SetFloat("ForwardSpeed", local.z);
        animator->SetFloat("StrafeSpeed", local.x);
    }
    animator->SetBool("IsGrounded", controller->IsGrounded());
    animator->SetBool("IsStrafing", useStrafeAnimations);
}

} // namespace arcade
