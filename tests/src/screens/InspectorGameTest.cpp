#include "engine/core/Assets.h"
#include "engine/core/ContentSearchPath.h"
#include "engine/core/Time.h"
#include "engine/devtools/Inspector.h"
#include "engine/devtools/InspectorSwitch.h"
#include "engine/render/Camera.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/panels/PanelManager.h"
#include "src/screens/StartPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace volleytest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game on a copy of its content, so saves from the inspector change the copy only.
struct ContentCopy {
    ContentCopy() {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("volley-inspector-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir);
        fs::copy(VOLLEY_SOURCE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    }
    ~ContentCopy() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    json Read(const std::string& path) const {
        std::ifstream in(dir / "content" / (path + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }
    fs::path dir;
};

class InspectorGameTest : public testing::Test {
protected:
    InspectorGameTest()
        : game_(engine::TestWorldOptions{.contentDir = content_.dir / "content"}, {540, 960}) {
        game_.world.Input().SetDpi(160);
        inspector_ = &game_.world.Service<engine::InspectorSwitch>().Get(game_.world);
        game_.world.Input().PressFunctionKey(1);
        game_.Wait();
    }

    engine::SceneObject& LevelRoot() {
        engine::SceneObject* found = nullptr;
        for (engine::SceneObject* object : game_.world.FindAllWithTag("Untagged"))
            if (!found && object->Origin() && object->Origin()->file.rfind("levels/game/", 0) == 0 &&
                object->Origin()->entry.empty())
                found = object;
        if (!found)
            throw std::runtime_error("no level is built");
        return *found;
    }
    volley::ArcherBehaviour& Archer() {
        return *LevelRoot().GetComponentInChildren<volley::ArcherBehaviour>();
    }
    // Plays the level to its end and waits for the next one (the same again after a loss).
    void PlayTo(bool win) {
        const engine::SceneObject* built = &LevelRoot();
        game_.Level().StartLevel();
        game_.world.Step(1);
        win ? game_.Level().WinLevel() : game_.Level().LoseLevel();
        game_.world.Step(1);
        game_.Level().CompleteLevel();
        game_.Wait();
        ASSERT_NE(&LevelRoot(), built) << "no new level was built";
    }
    volley::AIBehaviour& FirstGoblin() {
        return *LevelRoot().GetComponentsInChildren<volley::AIBehaviour>().front();
    }

    ContentCopy content_;
    GameSceneFixture game_;
    engine::Inspector* inspector_ = nullptr;
};

TEST_F(InspectorGameTest, F1ShowsTheInspectorOverTheGameAndHidesItAgain) {
    ASSERT_TRUE(inspector_->IsActiveAndEnabled());
    game_.world.Input().PressFunctionKey(1);
    game_.world.Step(1);
    EXPECT_FALSE(inspector_->IsActiveAndEnabled());
}

TEST_F(InspectorGameTest, APickedPressSelectsWhatIsUnderItAndNeverReachesTheGame) {
    // The farthest enemy stands highest on the screen, clear of the inspector's window.
    volley::AIBehaviour* goblin = nullptr;
    glm::vec3 on(0.f);
    for (volley::AIBehaviour* enemy : LevelRoot().GetComponentsInChildren<volley::AIBehaviour>()) {
        const glm::vec3 at = engine::Camera::main()->WorldToScreenPoint(enemy->GetTransform().Position() +
                                                                        glm::vec3(0.f, 1.f, 0.f));
        if (!goblin || at.y > on.y) {
            goblin = enemy;
            on = at;
        }
    }
    inspector_->SetPicking(true);
    game_.world.Step(1);
    // A press on the start screen would start the level.
    game_.ClickAt({on.x, on.y});
    game_.world.Step(2);
    engine::SceneObject* picked = inspector_->Model().Selected();
    ASSERT_NE(picked, nullptr) << inspector_->Status();
    bool inGoblin = false;
    for (engine::SceneObject* at = picked; at; at = at->Parent())
        inGoblin |= at == &goblin->Owner();
    EXPECT_TRUE(inGoblin) << picked->Path();
    game_.Wait();
    EXPECT_FALSE(game_.Level().IsPlaying());
    EXPECT_TRUE(arcade::PanelManager::IsOpen<volley::StartPanel>());
    EXPECT_FALSE(inspector_->Picking());
}

TEST_F(InspectorGameTest, TheTimeControlsHoldStepAndSpeedTheGameThroughItsManager) {
    engine::TimeControl* time = game_.world.FindFirst<engine::TimeControl>();
    ASSERT_NE(time, nullptr);
    // The start screen runs at normal speed: the factor shows as it is.
    time->SetSpeed(0.5f);
    game_.world.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    time->SetSpeed(1.f);
    game_.world.Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);

    game_.ClickAt({270, 600}); // play, and loose a volley: slow motion
    game_.world.Step(30);
    const float scale = engine::Time::timeScale();
    time->SetHeld(true);
    const float before = engine::Time::time();
    game_.world.Step(10);
    EXPECT_EQ(engine::Time::time(), before);
    time->StepOneFrame();
    game_.world.Step(3);
    EXPECT_NEAR(engine::Time::time() - before, scale / 60.f, 1e-5f);
    // The game's own pause is its own: ending the hold does not end it.
    arcade::TimeScaleManager::Instance()->SetPaused(true);
    time->SetHeld(false);
    game_.world.Step(2);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    arcade::TimeScaleManager::Instance()->SetPaused(false);
    game_.world.Step(2);
    EXPECT_GT(engine::Time::timeScale(), 0.f);
}

// What a designer does: tunes one level's enemies in the running game, saves, and the level built
// again from that file has the new speed.
TEST_F(InspectorGameTest, ATunedEnemySpeedIsSavedAsTheLevelsOverrideAndTheRebuiltLevelHasIt) {
    engine::InspectorModel& model = inspector_->Model();
    std::string error, message;
    volley::AIBehaviour& goblin = FirstGoblin();
    const std::string levelFile = goblin.Owner().Origin()->file;
    ASSERT_TRUE(model.SetField(goblin, "WalkStep", 0.08, error)) << error;
    ASSERT_TRUE(model.Save(goblin.Owner(), 0, message)) << message;

    bool overridden = false;
    const json level = content_.Read(levelFile);
    for (const json& child : level["children"])
        if (child.value("name", "") == "Enemies")
            overridden = child["children"][0]["overrides"] == json{{".#AIBehaviour", {{"WalkStep", 0.08}}}};
    EXPECT_TRUE(overridden);

    // Lost and retried: the level is built again from its template.
    PlayTo(false);
    EXPECT_FLOAT_EQ(FirstGoblin().WalkStep, 0.08f);
}

// The archer comes with the player prefab every level nests (its bow added there): saved to that
// prefab, the next level, built from another template, has the new force too.
TEST_F(InspectorGameTest, ATunedArcherForceSavedToThePlayerPrefabReachesTheNextLevel) {
    engine::InspectorModel& model = inspector_->Model();
    std::string error, message;
    volley::ArcherBehaviour& archer = Archer();
    const std::string levelFile = archer.Owner().Origin()->file;
    ASSERT_TRUE(model.SetField(archer, "ShootingForce", 30, error)) << error;
    const auto targets = model.SaveTargets(archer.Owner());
    ASSERT_GE(targets.size(), 2u);
    ASSERT_EQ(targets[1].origin.file, "prefabs/player");
    ASSERT_TRUE(model.Save(archer.Owner(), 1, message)) << message;

    json written;
    const json player = content_.Read("prefabs/player");
    for (const json& component : player["children"][0]["components"])
        if (component["type"] == "ArcherBehaviour")
            written = component["ShootingForce"];
    EXPECT_EQ(written, 30);

    PlayTo(true);
    EXPECT_NE(LevelRoot().Origin()->file, levelFile);
    EXPECT_FLOAT_EQ(Archer().ShootingForce, 30.f);
}

} // namespace
} // namespace volleytest
