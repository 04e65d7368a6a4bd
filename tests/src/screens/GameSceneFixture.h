#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/gameplay/ProductNames.h"
#include "src/panels/PanelManager.h"

#include <string>

namespace volleytest {

// The game's own scene on a phone-sized screen, played through scripted pointer input.
struct GameSceneFixture {
    engine::TestWorld world;

    explicit GameSceneFixture(glm::vec2 screen = {1080, 1920}) : GameSceneFixture(engine::TestWorldOptions{}, screen) {}
    // On a data directory of the caller's, to play a restart.
    explicit GameSceneFixture(engine::TestWorldOptions options, glm::vec2 screen = {1080, 1920})
        : world(WithTheGamesStore(std::move(options))) {
        world.Input().SetScreenSize(screen);
        world.Input().SetDpi(400);
        world.LoadScene("scenes/game");
        world.Step(1);
    }

    engine::SceneObject& Object(const std::string& path) const {
        for (engine::Scene* scene : world.Scenes())
            for (const auto& root : scene->Roots())
                if (path.rfind(root->Name() + "/", 0) == 0)
                    if (engine::SceneObject* found = root->Find(path.substr(root->Name().size() + 1)))
                        return *found;
        throw engine::MissingKeyError(path);
    }
    std::string Text(const std::string& path) const { return Object(path).GetComponent<engine::RichTextLabel>()->Text(); }

    // Presses and releases the pointer over the middle of the object's rectangle.
    void Click(const std::string& path) { ClickAt(Centre(path)); }
    glm::vec2 Centre(const std::string& path) const {
        const auto corners = Object(path).GetComponent<engine::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    void ClickAt(glm::vec2 pixels) {
        world.Input().SetMousePosition(pixels);
        world.Input().SetMouseButton(0, true);
        world.Step(1);
        world.Input().SetMouseButton(0, false);
        world.Step(1);
    }
    void Key(char key) {
        world.Input().SetKey(key, true);
        world.Step(1);
        world.Input().SetKey(key, false);
        world.Step(1);
    }
    // Enough frames for any panel animation to finish, and for the slow motion of a volley loosed on
    // the way to run out (it stretches the animations).
    void Wait(int frames = 45) {
        world.Step(frames);
        for (int more = 0; more < 600 && engine::Time::timeScale() < 0.999f; ++more)
            world.Step(1);
        world.Step(frames);
    }

    // The game plays on its own store file unless the caller names another.
    static engine::TestWorldOptions WithTheGamesStore(engine::TestWorldOptions options) {
        if (options.storeFile.empty())
            options.storeFile = volley::kStoreFile;
        return options;
    }

    arcade::LevelManager& Level() const { return *arcade::LevelManager::Instance(); }
    arcade::ScoreManager& Score() const { return *arcade::ScoreManager::Instance(); }
};

} // namespace volleytest
