#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
}

namespace arcade {

class Controller;

// Passes a controller's speeds, grounded state and landings to an animator below it, through the
// parameters "VerticalSpeed", "HorizontalSpeed", "ForwardSpeed", "StrafeSpeed", "IsGrounded",
// "IsStrafing" and the trigger "OnLand".
class MoverAnimation : public Component {
public:
    bool useStrafeAnimations = false;
    float smoothingFactor = 0.8f;

    void OnLand(glm::vec3 velocity);
    void OnJump(glm::vec3 velocity);

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    Ref<Controller> controller;
    Ref<Animator> animator;
    Ref<Transform> animatorTransform;
    Ref<Transform> tr;
    glm::vec3 oldMovementVelocity{0.f};
};

} // namespace arcade
