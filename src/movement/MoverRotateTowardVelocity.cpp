/*
 * Late in each frame the controller's velocity is flattened onto the plane across the parent's up
 * axis, its signed angle from the model's forward is measured, and a limited part of that angle is
 * added to currentYRotation. The yaw lives in that field between frames and is written out as the
 * whole local rotation, so pitch and roll stay zero. OnFirstFrame resolves the transforms; until
 * then the update returns early.
 */
#include "src/movement/MoverRotateTowardVelocity.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/movement/Controller.h"
#include "src/movement/MoverMath.h"

#include <algorithm>
#include <cmath>

namespace arcade {

ENGINE_COMPONENT(MoverRotateTowardVelocity);

void MoverRotateTowardVelocity::Reflect(Fields& f) {
    f("Controller", controller).Alias("controller");
    f("TurnSpeed", turnSpeed).Alias("turnSpeed");
    f("FallOffAngle", fallOffAngle).Alias("fallOffAngle");
    f("IgnoreControllerMomentum", ignoreControllerMomentum).Alias("ignoreControllerMomentum");
}

// Reading the yaw at every enable takes up a rotation made while the component was disabled.
void MoverRotateTowardVelocity::OnEnable() {
    currentYRotation = GetTransform().LocalEulerAngles().y;
}

void MoverRotateTowardVelocity::OnFirstFrame() {
    tr = &GetTransform();
    if (!controller) {
        Log::Warning(
            "No controller script has been assigned to this 'TurnTowardControllerVelocity' component!", this);
        SetEnabled(false);
        return;
    }
    parentTransform = &controller->GetTransform();
}

float MoverRotateTowardVelocity::TurnStep(float angle, float deltaTime) const {
    // With fallOffAngle 90, turnSpeed 500 and a 0.02 s frame, 45 degrees left gives factor 0.5 and
    // a step of 5 degrees; 180 left gives 10. A fallOffAngle of zero or less means full speed and
    // avoids the division.
    const float factor = fallOffAngle > 0.f ? std::clamp(std::abs(angle) / fallOffAngle, 0.f, 1.f) : 1.f;
    const float sign = angle > 0.f ? 1.f : (angle < 0.f ? -1.f : 0.f);
    float step = factor * sign * deltaTime * turnSpeed;
    // Without this limit a long frame would swing past the target and back.
    if (std::abs(step) > std::abs(angle))
        step = angle;
    return step;
}

float MoverRotateTowardVelocity::WrapRotation(float rotation) {
    // At most one turn is removed or added: 370 becomes 10, -370 becomes -10.
    if (rotation > 360.f)
        rotation -= 360.f;
    if (rotation < -360.f)
        rotation += 360.f;
    return rotation;
}

void MoverRotateTowardVelocity::OnLateUpdate() {
    if (!parentTransform || !tr || !controller)
        return;
    const glm::vec3 up = parentTransform->Up();
    glm::vec3 velocity =
        ignoreControllerMomentum ? controller->GetMovementVelocity() : controller->GetVelocity();
    velocity = MoverMath::ProjectOnPlane(velocity, up);
    // Keeps the last facing when almost still; normalizing a zero vector would give no valid
    // direction.
    if (glm::length(velocity) < 0.001f)
        return;
    velocity = glm::normalize(velocity);

    const glm::vec3 forward = tr->Forward();
    float angle = MoverMath::AngleBetween(forward, velocity);
    // A cross product pointing against up means the target lies on the negative side.
    if (glm::dot(glm::cross(forward, velocity), up) < 0.f)
        angle = -angle;

    currentYRotation = WrapRotation(currentYRotation + TurnStep(angle, Time::deltaTime()));
    tr->SetLocalRotation(Transform::FromEuler({0.f, currentYRotation, 0.f}));
}

} // namespace arcade
