#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/movement/Controller.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace arcade {

class CeilingDetector;
class CharacterInput;
class MoverPhysics;

// Moves a physics-driven character. Every physics step it decides whether the character stands on
// walkable ground, slides down a slope too steep to walk, falls, rises or is in a jump, keeps a momentum
// under gravity and friction, adds the movement asked for by input and commands, and hands the total to
// MoverPhysics. Input comes from an optional CharacterInput on the same object and from commands other
// components call between steps; each command takes effect at the next physics step.
class MoverController : public Controller {
public:
    enum class ControllerState : int32_t { Grounded = 0, Sliding = 1, Falling = 2, Rising = 3, Jumping = 4 };

    glm::vec3 GetVelocity() const override { return savedVelocity; }
    glm::vec3 GetMovementVelocity() const override { return savedMovementVelocity; }
    bool IsGrounded() const override;

    virtual void Setup() {}
    virtual glm::vec3 CalculateMovementDirection();
    virtual glm::vec3 CalculateMovementVelocity();
    virtual bool IsJumpKeyPressed();

    // A world direction for the next step; length 1 is full speed.
    void MoveDirection(const glm::vec3& direction) { MoveByDirection = direction; }
    // Added to the input axes at the next step: x sideways, z forward; y is ignored.
    void MoveDirectionLocal(const glm::vec3& direction) { MoveByDirectionLocal = direction; }
    // A world displacement to make at the next step.
    void MoveBy(const glm::vec3& deltaMovement) { MoveByVector += deltaMovement; }
    // A displacement in the transform's local space to make at the next step.
    void MoveByLocal(const glm::vec3& deltaMovement) { MoveByVectorLocal += deltaMovement; }
    // Read like a held jump key at the next frame's sample.
    void Jump() { hasJumpedManually = true; }
    void AddMomentum(const glm::vec3& worldMomentum);
    void SetMomentum(const glm::vec3& newMomentum);
    glm::vec3 Momentum() const { return momentum; }
    void SetRawMomentum(const glm::vec3& value) { momentum = value; }

    glm::vec3 GetHorizontalVelocity() const;
    glm::vec3 GetVerticalVelocity() const;
    glm::vec3 GetMomentum() const;
    bool IsSliding() const { return currentControllerState == ControllerState::Sliding; }
    ControllerState CurrentControllerState() const { return currentControllerState; }

    void OnCreate() override;
    void OnUpdate() override { HandleJumpKeyInput(); }
    void OnPhysicsStep() override { ControllerUpdate(); }
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<MoverController>& table);

    float movementSpeed = 7.f;
    float airControl = 0.4f;
    float jumpSpeed = 10.f;
    float jumpDuration = 0.2f;
    float airFriction = 0.5f;
    float groundFriction = 100.f;
    float gravity = 30.f;
    float slideGravity = 5.f;
    float slopeLimit = 80.f;
    bool useLocalMomentum = false;
    Ref<Transform> cameraTransform;

    glm::vec3 MoveByVector{0.f};
    glm::vec3 MoveByVectorLocal{0.f};
    glm::vec3 MoveByDirection{0.f};
    glm::vec3 MoveByDirectionLocal{0.f};

protected:
    Transform* tr = nullptr;
    Ref<MoverPhysics> moverPhysics;
    Ref<CharacterInput> characterInput;
    Ref<CeilingDetector> ceilingDetector;

    bool jumpInputIsLocked = false;
    bool jumpKeyWasPressed = false;
    bool jumpKeyWasLetGo = false;
    bool jumpKeyIsPressed = false;
    float currentJumpStartTime = 0.f;
    glm::vec3 momentum{0.f};
    glm::vec3 savedVelocity{0.f};
    glm::vec3 savedMovementVelocity{0.f};
    bool hasJumpedManually = false;
    ControllerState currentControllerState = ControllerState::Falling;

private:
    void HandleJumpKeyInput();
    void ControllerUpdate();
    ControllerState DetermineControllerState();
    bool IsRising() const;
    bool IsGroundTooSteep() const;
    void HandleMomentum(float step);
    void OnGroundContactLost();
    void OnJumpStart();
    void OnCeilingContact();
    glm::vec3 ToWorld(const glm::vec3& stored) const;
    glm::vec3 ToStored(const glm::vec3& world) const;
};

ENGINE_ENUM_NAMES(MoverController::ControllerState, "Grounded", "Sliding", "Falling", "Rising", "Jumping");

} // namespace arcade
