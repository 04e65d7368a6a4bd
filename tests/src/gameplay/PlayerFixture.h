/*
 * Builds a playable scene around the player prefab and gives tests short ways to touch, drag,
 * release and let time pass. SetUpScene comes first, as it makes the canvas the input panel hangs
 * on; SpawnPlayer follows and fills in the pointers that the helpers rely on. SetUpPlayer does
 * both, while a test that needs something in between calls them itself.
 */
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "src/input/InputManager.h"
#include "src/input/InputPanel.h"
#include "src/panels/PanelManager.h"
#include "tests/src/support/GameCoreFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace volleytest {

// The game's player rig (content/prefabs/player.json) inside a level root, on the ground, with the
// lifecycle, the time scale manager, a main camera and a full-screen input panel whose events a test
// raises directly.
class PlayerFixture : public GameCoreFixture {
public:
    // The world owns these objects; the pointers stay null until the set-up method that makes each
    // one has run.
    engine::SceneObject* levelRoot = nullptr;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* canvas = nullptr;
    arcade::InputPanel* input = nullptr;
    arcade::TimeScaleManager* timeScale = nullptr;
    volley::ArcherBehaviour* archer = nullptr;
    volley::PlayerBehaviour* aiming = nullptr;

    // Before the rig exists, so a test can add enemies its first frame finds. Without the input panel,
    // a test adds it later with AddInputPanel.
    void SetUpScene(bool withInputPanel = true) {
        world.Input().SetScreenSize({800, 600});
        world.Input().SetDpi(160);
        CreateManagers();
        timeScale = &world.Add<arcade::TimeScaleManager>("Time");
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        if (withInputPanel)
            AddInputPanel();
        world.Add<arcade::InputManager>("Input Manager");
        camera = &world.CreateObject("Main Camera");
        camera->SetTag(engine::Camera::kMainCameraTag);
        camera->AddComponent<engine::Camera>();
        engine::SceneObject& ground = world.CreateObject("Ground");
        // The box is 1 thick and centred at y -0.5, which puts its top at exactly 0.
        ground.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        world.Step(1);
    }

    // A full-screen input panel with the panel manager that registers it.
    void AddInputPanel() {
        engine::SceneObject& panel = world.CreateObject("Input", canvas);
        // Switched off while it is put together, so that its type and properties are in place when
        // it first becomes active.
        panel.SetActive(false);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the panel over its whole parent.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        panel.AddComponent<engine::UiImage>().SetColor(engine::Color(0, 0, 0, 0));
        input = &panel.AddComponent<arcade::InputPanel>();
        input->PanelType = arcade::PanelType::Independent;
        input->PanelProperties.OnAwake = true;
        panel.SetActive(true);
        world.Add<arcade::PanelManager>("Panel Manager");
    }

    void SpawnPlayer() {
        levelRoot = &world.CreateObject("Level");
        player = &engine::Instantiate(*engine::Assets::LoadPrefab("prefabs/player"), levelRoot);
        archer = player->Find("Archer")->GetComponent<volley::ArcherBehaviour>();
        aiming = player->Find("Archer")->GetComponent<volley::PlayerBehaviour>();
        // A failed ASSERT returns from this method alone, so the calling test still goes on,
        // without the step below.
        ASSERT_NE(archer, nullptr);
        ASSERT_NE(aiming, nullptr);
        // This is the player's first frame: whatever it must find at its start has to exist before
        // SpawnPlayer is called.
        world.Step(1);
    }

    void SetUpPlayer() {
        SetUpScene();
        SpawnPlayer();
    }

    engine::SceneObject& Rig(const std::string& path) const {
        engine::SceneObject* found = player->Find(path);
        // ASSERT needs a function returning void, so EXPECT is used here to log the path before
        // the pointer is followed.
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    engine::Transform& Aim() const { return Rig("Aim Mark").GetTransform(); }
    engine::Transform& Spawn() const { return Rig("Archer/Spawn Point").GetTransform(); }

    void Touch() { input->OnInputStart.Invoke({4, 2}); }
    void Drag(glm::vec2 inches) { input->OnInputMove.Invoke(inches); }
    void Release() { input->OnInputEnd.Invoke({4, 2}); }

    // Adding 0.5 before the cast rounds to the nearest frame at 60 a second: 0.5 seconds gives 30.
    // Without it, a product just below a whole number would lose a frame.
    void StepSeconds(float seconds) { world.Step(static_cast<int>(seconds * 60.f + 0.5f)); }
};

} // namespace volleytest
