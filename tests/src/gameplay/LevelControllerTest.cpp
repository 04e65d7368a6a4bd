/*
 * Drives the level lifecycle by hand and checks what the controller does at its events: build the
 * current level on init, clear the built ones on completion, and reset the score after a loss.
 * SetUp registers three templates and steps one frame, so every test begins with level 1 already
 * built. The tests then call start, win or lose, and complete in that order, and step the world to
 * let destroyed levels disappear. The last two cover disabling the controller, with the level
 * manager present and gone.
 */
#include "src/gameplay/LevelController.h"

#include "engine/core/Log.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/gameplay/LevelBehaviour.h"
#include "src/generation/LevelInfo.h"
#include "tests/src/generation/LevelGenerationFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Ref;
using engine::SceneObject;
using volley::LevelBehaviour;
using volley::LevelController;

// The lifecycle, level generation over three templates and the controller between them. Level 1's
// template marks its root, level 2's marks an active child after an inactive one, level 3's has none.
class LevelControllerTest : public ::testing::Test, protected volleytest::LevelGenerationFixture {
protected:
    void SetUp() override {
        SceneObject& managers = world.CreateObject("Managers");
        // Inactive while the components are added, so both managers come alive together.
        managers.SetActive(false);
        score = &managers.AddComponent<arcade::ScoreManager>();
        level = &managers.AddComponent<arcade::LevelManager>();
        managers.SetActive(true);
        // Any value but zero would do: the first test expects the controller's first level to
        // bring it back to 0.
        level->SetProgress(0.5f);

        SceneObject& first = Template("First");
        first.AddComponent<LevelBehaviour>();
        SceneObject& second = Template("Second");
        SceneObject& hidden = world.CreateObject("Hidden", &second);
        hidden.SetActive(false);
        hidden.AddComponent<LevelBehaviour>();
        world.CreateObject("Marker", &second).AddComponent<LevelBehaviour>();
        SceneObject& third = Template("Third");
        Build({Ref<SceneObject>(&first), Ref<SceneObject>(&second), Ref<SceneObject>(&third)});

        // Added after the managers and templates, so that they exist when the first init event
        // arrives.
        controller = &world.Add<LevelController>("Level Controller");
        world.Step(1); // the lifecycle's first frame raises OnLevelInit
    }

    // Built levels that still exist.
    size_t Built() const {
        // The collection can hold references to levels already destroyed, so its size alone would
        // count too many.
        const auto& built = collector->Collection();
        return std::count_if(built.begin(), built.end(),
                             [](const Ref<SceneObject>& level) { return bool(level); });
    }
    std::string Current() const {
        const Ref<LevelBehaviour>& current = controller->CurrentLevel();
        return current ? current->Owner().Name() : "-";
    }

    // Owned by the world and not by the fixture; a pointer must not be used once its object is
    // destroyed.
    arcade::ScoreManager* score = nullptr;
    arcade::LevelManager* level = nullptr;
    LevelController* controller = nullptr;
};

// Walks through all three templates, one for each way a marker can be found or be absent.
TEST_F(LevelControllerTest, EachInitBuildsTheCurrentLevelAndEachCompletionClearsWhatWasBuilt) {
    ASSERT_EQ(Built(), 1u);
    const Ref<SceneObject> first = manager->GetLevel(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "First");
    EXPECT_EQ(controller->CurrentLevel().Get(), first->GetComponent<LevelBehaviour>())
        << "the clone's, not the template's";
    EXPECT_EQ(level->Progress(), 0.f);

    // Completing after a win moves on to the next level, so the new one is built from the second
    // template.
    level->StartLevel();
    level->WinLevel();
    level->CompleteLevel();
    EXPECT_TRUE(first) << "both exist until the end of the frame";
    EXPECT_EQ(Current(), "Marker") << "an active descendant's";
    world.Step(1);
    EXPECT_FALSE(first);
    ASSERT_EQ(Built(), 1u);
    EXPECT_EQ(manager->GetLevel()->GetComponent<arcade::LevelInfo>()->Level(), 2);

    level->StartLevel();
    level->WinLevel();
    level->CompleteLevel();
    world.Step(1);
    EXPECT_EQ(manager->GetLevel()->Name(), "Third");
    EXPECT_EQ(Current(), "-") << "a template without a marker";
}

TEST_F(LevelControllerTest, TheScoreIsResetAfterALostLevelAndKeptAfterAWonOne) {
    // Each row continues from the level the row before reached: lost stays on 1, won goes to 2,
    // lost stays on 2, won goes to 3. A loss turns the score of 3 into 0, and a win keeps it.
    const struct {
        bool won;
        int score;
        int nextLevel;
    } cases[] = {{false, 0, 1}, {true, 3, 2}, {false, 0, 2}, {true, 3, 3}};
    // Only the first level is started here; each pass ends by starting the level that the next
    // pass plays.
    level->StartLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        score->SetScore(3);
        if (c.won)
            level->WinLevel();
        else
            level->LoseLevel();
        level->CompleteLevel();
        level->StartLevel();
        EXPECT_EQ(score->Score(), c.score) << "when the next level starts";
        EXPECT_EQ(level->Level(), c.nextLevel);
        world.Step(1);
    }
}

TEST_F(LevelControllerTest, ADisabledControllerNeitherBuildsNorClearsAndListensOnceWhenEnabledAgain) {
    // A reference rather than a pointer, since it can be tested after the level is destroyed.
    const Ref<SceneObject> first = manager->GetLevel(1);
    controller->SetEnabled(false);
    level->StartLevel();
    level->LoseLevel();
    // Set after the loss, so a controller still listening would reset it on completion and fail
    // the check below.
    score->SetScore(3);
    level->CompleteLevel();
    world.Step(1);
    EXPECT_TRUE(first) << "not cleared";
    EXPECT_EQ(Built(), 1u) << "nothing new built";
    EXPECT_EQ(score->Score(), 3);

    controller->SetEnabled(true);
    level->CompleteLevel();
    world.Step(1);
    EXPECT_FALSE(first);
    // A second subscription left over from before the disabling would build two levels here.
    EXPECT_EQ(Built(), 1u) << "one level built, not one per subscription";
}

TEST_F(LevelControllerTest, ADisabledControllerSkipsUnsubscribingOnceTheLevelManagerIsGone) {
    engine::LogCapture log;
    world.Destroy(level);
    world.Step(1);
    ASSERT_FALSE(arcade::LevelManager::Instance());
    controller->SetEnabled(false);
    // Enabling without a manager must be as quiet as disabling, and so must destroying the
    // controller while it is enabled.
    controller->SetEnabled(true);
    world.Destroy(&controller->Owner());
    world.Step(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // Stricter than the error count above: warnings and plain messages fail it too.
    EXPECT_TRUE(log.Entries().empty());
}

} // namespace
