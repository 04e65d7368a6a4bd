/*
 * Samples the jump key once per frame and does the rest in the physics step. ControllerUpdate
 * senses the ground, picks the state, updates the momentum for that state, starts a jump if one is
 * due, and sends movement plus momentum to MoverPhysics. Momentum persists between steps, in world
 * or local space depending on useLocalMomentum, while input and commands are read afresh and
 * cleared. The jump flags link the two rates: frames set them, and the end of a physics step
 * clears the press and release marks.
 */
#include "src/movement/MoverController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/movement/CeilingDetector.h"
#include "src/movement/CharacterInput.h"
#include "src/movement/MoverMath.h"
#include "src/movement/MoverPhysics.h"

namespace arcade {

ENGINE_COMPONENT(MoverController);

void MoverController::Reflect(Fields& f) {
    f("MovementSpeed", movementSpeed).Alias("movementSpeed");
    f("AirControl", airControl).Alias("airControl");
    f("JumpSpeed", jumpSpeed).Alias("jumpSpeed");
    f("JumpDuration", jumpDuration).Alias("jumpDuration");
    f("AirFriction", airFriction).Alias("airFriction");
    f("GroundFriction", groundFriction).Alias("groundFriction");
    f("Gravity", gravity).Alias("gravity");
    f("SlideGravity", slideGravity).Alias("slideGravity");
    f("SlopeLimit", slopeLimit).Alias("slopeLimit");
    f("UseLocalMomentum", useLocalMomentum).Alias("useLocalMomentum");
    f("CameraTransform", cameraTransform).Alias("cameraTransform");
}

void MoverController::Operations(OperationTable<MoverController>& table) {
    table.Add("Jump", &MoverController::Jump);
}

void MoverController::OnCreate() {
    moverPhysics = GetComponent<MoverPhysics>();
    tr = &GetTransform();
    characterInput = GetComponent<CharacterInput>();
    ceilingDetector = GetComponent<CeilingDetector>();
    if (!characterInput)
        Log::Warning("No character input script has been attached to this gameobject", &Owner());
    if (!moverPhysics)
        Log::Error("MoverController needs a MoverPhysics on the same object; it stays still without one.",
                   &Owner());
    // Runs after the lookups, so an override of Setup can use the components found above.
    Setup();
}

// Sliding counts as grounded here, yet a jump can start only from the Grounded state itself.
bool MoverController::IsGrounded() const {
    return currentControllerState == ControllerState::Grounded ||
           currentControllerState == ControllerState::Sliding;
}

bool MoverController::IsJumpKeyPressed() {
    return characterInput && characterInput->IsJumpKeyPressed();
}

// Local momentum turns with the character, so it has to be converted before it is compared with
// the up axis or added to a world velocity. ToStored is the way back.
glm::vec3 MoverController::ToWorld(const glm::vec3& stored) const {
    return useLocalMomentum ? tr->TransformVector(stored) : stored;
}

glm::vec3 MoverController::ToStored(const glm::vec3& world) const {
    return useLocalMomentum ? tr->InverseTransformVector(world) : world;
}

// Press and release are kept as marks until a physics step reads them, so a tap that falls between
// two steps still counts. A Jump() call counts as pressed for one sample; unless the key is also
// held, the next sample records a release, which ends the jump's hold phase early.
void MoverController::HandleJumpKeyInput() {
    const bool pressed = IsJumpKeyPressed() || hasJumpedManually;
    hasJumpedManually = false;
    if (pressed && !jumpKeyIsPressed)
        jumpKeyWasPressed = true;
    if (!pressed && jumpKeyIsPressed) {
        jumpKeyWasLetGo = true;
        // The lock set by OnJumpStart opens only on a release, so a key held through the landing
        // does not start another jump.
        jumpInputIsLocked = false;
    }
    jumpKeyIsPressed = pressed;
}

void MoverController::ControllerUpdate() {
    if (!moverPhysics)
        return;
    const float step = Time::deltaTime();
    // The ground check comes first because the state depends on it, and the state comes before the
    // momentum because it selects friction, gravity and sliding.
    moverPhysics->CheckForGround();
    currentControllerState = DetermineControllerState();
    HandleMomentum(step);

    if (currentControllerState == ControllerState::Grounded && (jumpKeyIsPressed || jumpKeyWasPressed) &&
        !jumpInputIsLocked) {
        // Walking speed is carried into the momentum before the jump impulse is added. In the
        // other order the air loss in OnGroundContactLost would shorten the impulse too. The state
        // changes before the movement is calculated, so this step already uses air control.
        OnGroundContactLost();
        OnJumpStart();
        currentControllerState = ControllerState::Jumping;
    }

    const glm::vec3 movement = CalculateMovementVelocity();

    // The local displacement is rotated but not scaled. Dividing by the step gives the velocity
    // that covers the distance in one step: 0.1 over 0.02 s is 5. Outside the Grounded state
    // airControl reduces it, so only that share of the distance is asked for.
    glm::vec3 displacement = MoveByVector + tr->Rotation() * MoveByVectorLocal;
    MoveByVector = MoveByVectorLocal = glm::vec3(0.f);
    glm::vec3 displacementVelocity = step > 0.f ? displacement / step : glm::vec3(0.f);
    if (currentControllerState != ControllerState::Grounded)
        displacementVelocity *= airControl;

    const glm::vec3 worldMomentum = ToWorld(momentum);
    // Takes effect at the next step's ground check. A grounded character looks further down and
    // follows steps and slopes downward, while an airborne one is not pulled to ground still below
    // its feet.
    moverPhysics->IsUsingExtendedSensorRange = IsGrounded();

    const glm::vec3 total = movement + displacementVelocity + worldMomentum;
    moverPhysics->SetVelocity(total);
    savedVelocity = total;
    // Kept without the momentum, because OnGroundContactLost adds this part to the momentum and
    // would otherwise count the momentum twice.
    savedMovementVelocity = total - worldMomentum;

    jumpKeyWasPressed = false;
    jumpKeyWasLetGo = false;
    if (ceilingDetector)
        ceilingDetector->ResetFlags();
}

glm::vec3 MoverController::CalculateMovementDirection() {
    const float horizontal = characterInput ? characterInput->GetHorizontalMovementInput() : 0.f;
    const float vertical = characterInput ? characterInput->GetVerticalMovementInput() : 0.f;

    glm::vec3 right = tr->Right();
    glm::vec3 forward = tr->Forward();
    if (cameraTransform) {
        const glm::vec3 up = tr->Up();
        // Flattening and then normalising keeps a tilted camera from slowing the walk. A camera
        // looking straight along the up axis gives a zero forward vector, so the forward axis then
        // has no effect.
        right = MoverMath::Unit(MoverMath::ProjectOnPlane(cameraTransform->Right(), up));
        forward = MoverMath::Unit(MoverMath::ProjectOnPlane(cameraTransform->Forward(), up));
    }
    glm::vec3 direction =
        right * (horizontal + MoveByDirectionLocal.x) + forward * (vertical + MoveByDirectionLocal.z);
    MoveByDirectionLocal = glm::vec3(0.f);
    // Only longer vectors are shortened: axes (1, 1) have length 1.41 and become 1, while a
    // half-pushed stick keeps its half speed.
    if (glm::length(direction) > 1.f)
        direction = glm::normalize(direction);
    return direction;
}

glm::vec3 MoverController::CalculateMovementVelocity() {
    // MoveByDirection joins after the length limit, so full input and a full command in the same
    // direction add up to twice movementSpeed. It is cleared at once, so a caller must set it
    // again for each step.
    glm::vec3 velocity = (CalculateMovementDirection() + MoveByDirection) * movementSpeed;
    MoveByDirection = glm::vec3(0.f);
    if (currentControllerState != ControllerState::Grounded)
        velocity *= airControl;
    return velocity;
}

bool MoverController::IsRising() const {
    const glm::vec3 up = tr->Up();
    const glm::vec3 vertical = MoverMath::ExtractDotVector(ToWorld(momentum), up);
    // The small threshold keeps rounding noise in the momentum from counting as rising and taking
    // the character off the ground.
    return glm::length(vertical) > 0.001f && glm::dot(vertical, up) > 0.f;
}

bool MoverController::IsGroundTooSteep() const {
    // Flat ground gives 0 degrees; a slope exactly at slopeLimit can still be walked on.
    return MoverMath::AngleBetween(moverPhysics->GetGroundNormal(), tr->Up()) > slopeLimit;
}

// Chooses the next state from the current one, the fresh ground check and the momentum left by the
// previous step. HandleMomentum has not run yet, so momentum added between steps is still intact
// here.
MoverController::ControllerState MoverController::DetermineControllerState() {
    const bool rising = IsRising();
    const bool grounded = moverPhysics->IsGrounded();
    const bool steep = grounded && IsGroundTooSteep();
    const bool ceiling = ceilingDetector && ceilingDetector->HitCeiling();
    auto land = [&] { OnLand.Raise(momentum); };

    switch (currentControllerState) {
    case ControllerState::Grounded:
        // Tested before the ground, so an upward push lifts the character off even while the
        // sensor still finds ground beneath it.
        if (rising) {
            OnGroundContactLost();
            return ControllerState::Rising;
        }
        if (!grounded) {
            OnGroundContactLost();
            return ControllerState::Falling;
        }
        if (steep)
            return ControllerState::Sliding;
        return ControllerState::Grounded;
    case ControllerState::Sliding:
        if (rising) {
            OnGroundContactLost();
            return ControllerState::Rising;
        }
        if (steep)
            return ControllerState::Sliding;
        if (!grounded)
            return ControllerState::Falling;
        land();
        return ControllerState::Grounded;
    case ControllerState::Falling:
        if (rising)
            return ControllerState::Rising;
        if (grounded && !steep) {
            land();
            return ControllerState::Grounded;
        }
        if (steep) {
            land();
            return ControllerState::Sliding;
        }
        return ControllerState::Falling;
    case ControllerState::Rising:
        if (rising && ceiling) {
            OnCeilingContact();
            return ControllerState::Falling;
        }
        if (rising)
            return ControllerState::Rising;
        if (grounded && !steep) {
            land();
            return ControllerState::Grounded;
        }
        if (steep)
            return ControllerState::Sliding;
        return ControllerState::Falling;
    case ControllerState::Jumping:
        // Ground contact is not consulted while jumping, since the sensor may still reach the
        // ground just after take-off. The phase ends by time, by release of the key or at a
        // ceiling.
        if (Time::time() - currentJumpStartTime > jumpDuration || jumpKeyWasLetGo)
            return ControllerState::Rising;
        if (ceiling) {
            OnCeilingContact();
            return ControllerState::Falling;
        }
        return ControllerState::Jumping;
    }
    return ControllerState::Falling;
}

void MoverController::HandleMomentum(float step) {
    const glm::vec3 up = tr->Up();
    glm::vec3 m = ToWorld(momentum);
    glm::vec3 vertical(0.f), horizontal(0.f);
    if (m != glm::vec3(0.f)) {
        vertical = MoverMath::ExtractDotVector(m, up);
        horizontal = m - vertical;
    }
    const bool grounded = currentControllerState == ControllerState::Grounded;
    // On walkable ground the correction from MoverPhysics holds the height, so vertical momentum
    // is dropped instead of building up under gravity.
    if (grounded)
        vertical = glm::vec3(0.f);
    else
        vertical -= up * gravity * step;
    // Friction takes a fixed amount per second and stops at zero, so it cannot reverse the motion.
    // With a 0.02 s step, the default ground friction removes up to 2 and the air friction 0.01.
    horizontal =
        MoverMath::MoveToward(horizontal, glm::vec3(0.f), (grounded ? groundFriction : airFriction) * step);
    m = horizontal + vertical;

    if (currentControllerState == ControllerState::Sliding) {
        const glm::vec3 normal = moverPhysics->GetGroundNormal();
        // Removes the part pointing into or out of the slope, then speeds the character up along
        // the steepest way down. The length test avoids normalising a zero vector when the normal
        // is parallel to up.
        m = MoverMath::ProjectOnPlane(m, normal);
        const glm::vec3 down = MoverMath::ProjectOnPlane(-up, normal);
        if (glm::dot(down, down) > 0.f)
            m += glm::normalize(down) * slideGravity * step;
    }
    if (currentControllerState == ControllerState::Jumping)
        m = MoverMath::RemoveDotVector(m, up) + up * jumpSpeed;

    momentum = ToStored(m);
}

// Turns walking speed into momentum, up to what the horizontal momentum leaves free below
// movementSpeed, then subtracts the speed air control will supply. Walking at 7 with no momentum
// and airControl 0.4 leaves 7 - 2.8 = 4.2; holding the same direction adds 2.8 in the air, so the
// speed stays 7 across take-off.
void MoverController::OnGroundContactLost() {
    const glm::vec3 up = tr->Up();
    const glm::vec3 m = ToWorld(momentum);
    const float horizontalSpeed = glm::length(MoverMath::RemoveDotVector(m, up));
    const glm::vec3 v =
        m + MoverMath::ClampLength(savedMovementVelocity,
                                   std::max(0.f, std::min(movementSpeed - horizontalSpeed, movementSpeed)));
    float length = glm::length(v);
    const glm::vec3 direction = length > 0.f ? v / length : glm::vec3(0.f);
    const float airLoss = movementSpeed * airControl;
    length = length >= airLoss ? length - airLoss : 0.f;
    momentum = ToStored(direction * length);
}

void MoverController::OnJumpStart() {
    const glm::vec3 m = ToWorld(momentum) + tr->Up() * jumpSpeed;
    momentum = ToStored(m);
    currentJumpStartTime = Time::time();
    jumpInputIsLocked = true;
    OnJump.Raise(m);
}

void MoverController::OnCeilingContact() {
    momentum = ToStored(MoverMath::RemoveDotVector(ToWorld(momentum), tr->Up()));
}

// An upward push given on the ground lifts the character at the next step, because IsRising sees
// it before HandleMomentum would clear the vertical part.
void MoverController::AddMomentum(const glm::vec3& worldMomentum) {
    momentum = ToStored(ToWorld(momentum) + worldMomentum);
}

// Takes a world vector, unlike SetRawMomentum, which writes the stored form without conversion.
void MoverController::SetMomentum(const glm::vec3& newMomentum) {
    momentum = ToStored(newMomentum);
}

glm::vec3 MoverController::GetHorizontalVelocity() const {
    return MoverMath::RemoveDotVector(savedVelocity, tr ? tr->Up() : glm::vec3(0, 1, 0));
}

glm::vec3 MoverController::GetVerticalVelocity() const {
    return savedVelocity - GetHorizontalVelocity();
}

glm::vec3 MoverController::GetMomentum() const {
    return ToWorld(momentum);
}

} // namespace arcade
