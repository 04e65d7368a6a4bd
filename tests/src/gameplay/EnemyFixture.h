#pragma once

#include "engine/core/Assets.h"
#include "engine/core/ContentBuilder.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/NullHapticsDevice.h"
#include "engine/physics/BoxCollider.h"
#include "src/feedback/HapticManager.h"
#include "src/gameplay/ImpactOnCollisionBehaviour.h"
#include "tests/src/support/GameCoreFixture.h"

#include <algorithm>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace volleytest {

// The lifecycle with score and haptics (no cooldown, so every request is recorded), ground to stand
// on, and the game's enemy prefabs placed by content path.
class EnemyFixture : public GameCoreFixture {
public:
    arcade::HapticManager* haptics = nullptr;

    // Runs the lifecycle's first frame; `play` starts the level.
    void StartWorld(bool play = true) {
        CreateManagers();
        haptics = &world.CreateObject("Haptics").AddComponent<arcade::HapticManager>();
        haptics->minTimeBetweenHaptic = 0.f;
        engine::SceneObject& ground = world.CreateObject("Ground");
        ground.AddComponent<engine::BoxCollider>().SetSize({100.f, 1.f, 100.f});
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        world.Step(1);
        if (play)
            level->StartLevel();
    }

    engine::SceneObject& Spawn(const std::string& prefab, glm::vec3 position,
                               engine::SceneObject* parent = nullptr) {
        const engine::SceneObject* original = engine::Assets::LoadPrefab(prefab);
        EXPECT_NE(original, nullptr) << prefab;
        engine::SceneObject& clone = engine::Instantiate(*original, parent);
        clone.GetTransform().SetPosition(position);
        return clone;
    }

    // One object written in the prefab format, built and placed in the scene like a loaded prefab.
    engine::SceneObject& Place(const std::string& json, engine::SceneObject* parent = nullptr) {
        engine::ContentBuilder builder(world, "test object");
        return world.Attach(builder.BuildPrefab(nlohmann::json::parse(json)), parent);
    }

    engine::SceneObject& PlayerBody(glm::vec3 position) {
        engine::SceneObject& body = world.CreateObject("Player Body");
        body.SetTag("Player Body");
        body.GetTransform().SetPosition(position);
        return body;
    }

    size_t Haptics(engine::HapticTypes type) {
        const auto& records =
            world.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>()->Records();
        return std::count_if(records.begin(), records.end(),
                             [&](const auto& r) { return r.request.type == type; });
    }

    // Thrown rocks in the scene (the template is in none).
    std::vector<engine::SceneObject*> Rocks() {
        std::vector<engine::SceneObject*> rocks;
        for (auto* impact : world.FindAll<volley::ImpactOnCollisionBehaviour>())
            if (impact->Owner().Name().starts_with("Rock"))
                rocks.push_back(&impact->Owner());
        return rocks;
    }

    // Assumes 60 frames a second. Adding 0.5 rounds to the nearest frame: 0.33 s gives 19.8 + 0.5
    // = 20.3, hence 20 frames instead of 19.
    void StepSeconds(float seconds) { world.Step(static_cast<int>(seconds * 60.f + 0.5f)); }
};

} // namespace volleytest
