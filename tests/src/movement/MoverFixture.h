#pragma once

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/TestWorld.h"
#include "src/movement/CeilingDetector.h"
#include "src/movement/CharacterInput.h"
#include "src/movement/MoverController.h"
#include "src/movement/MoverPhysics.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>
#include <memory>

namespace movertest {

using namespace engine;
using arcade::CeilingDetector;
using arcade::MoverController;
using arcade::MoverPhysics;
using State = arcade::MoverController::ControllerState;

// An input whose axes and jump key the test sets.
class ScriptedCharacterInput : public arcade::CharacterInput {
public:
    float horizontal = 0.f;
    float vertical = 0.f;
    bool jump = false;
    float GetHorizontalMovementInput() override { return horizontal; }
    float GetVerticalMovementInput() override { return vertical; }
    bool IsJumpKeyPressed() override { return jump; }
};

// Opens the controller's state to tests that start from a chosen state.
class TestMover : public MoverController {
public:
    void ForceState(State state) { currentControllerState = state; }
    void StartJumpAt(float time) { currentJumpStartTime = time; }
    float JumpStartTime() const { return currentJumpStartTime; }
};

// One physics step per frame, so a test counts steps in frames. With the default height of 2 the
// character's transform is at its middle and its foot 1 below.
class MoverTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.f / 60.f;
    static constexpr float kHalfHeight = 1.f;

    MoverTest() { FreshWorld(); }

    // Throws the scene away and starts again, for tables whose cases each need their own.
    void FreshWorld() {
        world.reset();
        world = std::make_unique<TestWorld>();
        world->GetTime().fixedDeltaTime = kStep;
        physics = nullptr;
        input = nullptr;
        ceiling = nullptr;
        mover = nullptr;
        landings = jumps = 0;
    }

    // A static box whose top face is at `top`, centred on (x, z).
    SceneObject& Block(const std::string& name, const glm::vec3& size, float top, float x = 0.f,
                       float z = 0.f) {
        SceneObject& o = world->CreateObject(name);
        o.GetTransform().SetPosition({x, top - size.y * 0.5f, z});
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    SceneObject& Floor() { return Block("Floor", {60, 1, 60}, 0.f); }
    // A wide plane through the origin whose normal leans `degrees` from up toward -x.
    SceneObject& Slope(float degrees) {
        SceneObject& o = world->CreateObject("Slope");
        o.GetTransform().SetRotation(Transform::FromEuler({0, 0, degrees}));
        const glm::vec3 normal = o.GetTransform().Up();
        o.GetTransform().SetPosition(-normal * 0.5f);
        o.AddComponent<BoxCollider>().SetSize({60, 1, 60});
        return o;
    }

    // The character, built inactive so that its components are created together on activation.
    TestMover& Character(const glm::vec3& foot, bool withInput = true, bool withCeilingDetector = false) {
        SceneObject& o = world->CreateObject("Character");
        o.SetActive(false);
        o.GetTransform().SetPosition(foot + glm::vec3(0, kHalfHeight, 0));
        physics = &o.AddComponent<MoverPhysics>();
        if (withInput)
            input = &o.AddComponent<ScriptedCharacterInput>();
        if (withCeilingDetector)
            ceiling = &o.AddComponent<CeilingDetector>();
        mover = &o.AddComponent<TestMover>();
        o.SetActive(true);
        mover->OnLand.Add([this](glm::vec3) { ++landings; });
        mover->OnJump.Add([this](glm::vec3 m) {
            ++jumps;
            jumpMomentum = m;
        });
        return *mover;
    }
    glm::vec3 Foot() const { return mover->GetTransform().Position() - glm::vec3(0, kHalfHeight, 0); }
    void PlaceFoot(const glm::vec3& foot) {
        mover->GetTransform().SetPosition(foot + glm::vec3(0, kHalfHeight, 0));
    }

    std::unique_ptr<TestWorld> world;
    MoverPhysics* physics = nullptr;
    ScriptedCharacterInput* input = nullptr;
    CeilingDetector* ceiling = nullptr;
    TestMover* mover = nullptr;
    int landings = 0;
    int jumps = 0;
    glm::vec3 jumpMomentum{0.f};
};

} // namespace movertest
