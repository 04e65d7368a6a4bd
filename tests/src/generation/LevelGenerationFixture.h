#pragma once

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "src/generation/DefaultCollector.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/generation/LevelGenerator.h"
#include "src/generation/LevelProvider.h"
#include "src/generation/LevelSelectorAdapter.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace volleytest {

// Level generation built in code: a manager with its provider, and below it the generator with its
// collector, over live template objects laid out like ground pieces.
class LevelGenerationFixture {
public:
    engine::TestWorld world;
    arcade::LevelProvider* provider = nullptr;
    arcade::LevelGenerator* generator = nullptr;
    arcade::DefaultCollector* collector = nullptr;
    arcade::LevelGenerationManager* manager = nullptr;

    // An inactive piece named `name` at `position`, with "beginning" and "end" markers `halfLength`
    // behind and ahead of its pivot along z.
    engine::SceneObject& Template(const std::string& name, glm::vec3 position = {}, float halfLength = 5.f) {
        engine::SceneObject& piece = world.CreateObject(name);
        piece.SetActive(false);
        piece.GetTransform().SetPosition(position);
        world.CreateObject("beginning", &piece).GetTransform().SetLocalPosition({0, 0, -halfLength});
        world.CreateObject("end", &piece).GetTransform().SetLocalPosition({0, 0, halfLength});
        return piece;
    }

    std::vector<engine::Ref<engine::SceneObject>> Templates(const std::string& names) {
        std::vector<engine::Ref<engine::SceneObject>> out;
        for (char name : names)
            out.emplace_back(&Template(std::string(1, name)));
        return out;
    }

    // Builds and creates the manager over `levels` and `specialLevels`, with an optional editor level.
    arcade::LevelGenerationManager& Build(std::vector<engine::Ref<engine::SceneObject>> levels,
                                          std::vector<arcade::SpecialPiece> specialLevels = {},
                                          engine::SceneObject* editorLevel = nullptr) {
        engine::SceneObject& root = world.CreateObject("Level Generation");
        root.SetActive(false);
        provider = &root.AddComponent<arcade::LevelProvider>();
        provider->selector = engine::Assets::Create<arcade::LevelSelectorAdapter>();
        provider->levels = std::move(levels);
        provider->specialLevels = std::move(specialLevels);
        manager = &root.AddComponent<arcade::LevelGenerationManager>();
        manager->SetProvider(engine::Ref<arcade::LevelProvider>(provider));
        manager->EditorLevel = engine::Ref<engine::SceneObject>(editorLevel);
        engine::SceneObject& below = world.CreateObject("Generator", &root);
        collector = &below.AddComponent<arcade::DefaultCollector>();
        generator = &below.AddComponent<arcade::LevelGenerator>();
        generator->SetCollector(engine::Ref<arcade::DefaultCollector>(collector));
        root.SetActive(true);
        return *manager;
    }

    // The names of the templates chosen for levels 1 to `count`, one letter each.
    std::string Sequence(int count) {
        std::string out;
        for (int level = 1; level <= count; ++level) {
            const engine::Ref<engine::SceneObject> chosen = manager->GetTemplate(level);
            out += chosen ? chosen->Name() : "-";
        }
        return out;
    }
};

} // namespace volleytest
