/*
 * Checks the difficulty ramp as plain numbers, then as its effect on generated levels, and last as
 * ground covered by a walking enemy. Build starts a new game, jumps to a level and reduces it to
 * figures that sit beside the same figures from its untouched template. The tests compare those
 * with the ramp's step for that level number, so they follow the asset's tuning instead of
 * repeating it. Building a level twice must also give identical positions.
 */
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/DifficultyRamp.h"
#include "src/gameplay/ExtraStride.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/generation/LevelGenerationManager.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

using namespace volley;

namespace {

TEST(DifficultyRamp, TheGamesRampStartsAfterTheDesignedLevelsAndNeverEases) {
    TestWorld world;
    const auto ramp = Assets::Load<DifficultyRamp>("progression/difficulty");
    // Starts below zero so that numbers before the first level are covered as well.
    for (int level = -1; level < ramp->FromLevel; ++level)
        EXPECT_EQ(ramp->At(level), DifficultyRamp::Step{}) << "level " << level;
    // Starts as the empty step, so the first hardened level is also checked against no hardening.
    DifficultyRamp::Step previous;
    for (int level = ramp->FromLevel; level <= 100; ++level) {
        const DifficultyRamp::Step step = ramp->At(level);
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(step.ExtraEnemies, previous.ExtraEnemies);
        EXPECT_GE(step.ExtraThrowers, previous.ExtraThrowers);
        EXPECT_GE(step.ExtraSpeed, previous.ExtraSpeed);
        EXPECT_GE(step.Closer, previous.Closer);
        // Closer is the share of the distance to the base that is taken away; at 1 the nearest
        // enemy would stand on it.
        EXPECT_LT(step.Closer, 1.f);
        previous = step;
    }
    const DifficultyRamp::Step first = ramp->At(ramp->FromLevel), later = ramp->At(40);
    EXPECT_NE(first, DifficultyRamp::Step{}) << "the first harder level is harder";
    // The loop above accepts a ramp that stays flat, so this demands real growth by level 40.
    EXPECT_GT(later.ExtraEnemies, first.ExtraEnemies);
    EXPECT_GT(later.ExtraThrowers, first.ExtraThrowers);
    EXPECT_GT(later.ExtraSpeed, first.ExtraSpeed);
    EXPECT_GT(later.Closer, first.Closer);
}

// Holds copied values only, because the game they come from ends with Build.
struct BuiltLevel {
    size_t enemies = 0;
    size_t templateEnemies = 0;
    std::vector<float> strides;
    std::vector<glm::vec3> positions;
    float nearest = 0.f, templateNearest = 0.f;
};

// Measures along the ground, ignoring height. With no enemies it returns the starting 1e9.
float NearestToBase(const std::vector<AIBehaviour*>& enemies, const SceneObject& root) {
    const glm::vec3 base =
        root.GetComponentInChildren<FinishHealthBehaviour>(true)->GetTransform().LocalPosition();
    float nearest = 1e9f;
    for (const AIBehaviour* enemy : enemies) {
        // In the level's own frame, so the built level and its template compare.
        glm::vec3 p = root.GetTransform().InverseTransformPoint(enemy->GetTransform().Position());
        p.y = 0.f;
        nearest = std::min(nearest, glm::length(p - glm::vec3(base.x, 0.f, base.z)));
    }
    return nearest;
}

BuiltLevel Build(int level) {
    volleytest::GameSceneFixture game;
    game.Level().GoToLevelImmediate(level);
    // Completing without a win builds the chosen level and does not move on to the next number.
    game.Level().CompleteLevel();
    game.world.Step(2);
    BuiltLevel out;
    const SceneObject& built = *LevelGenerationManager::Instance()->GetLevel();
    const auto enemies = built.GetComponentsInChildren<AIBehaviour>();
    out.enemies = enemies.size();
    for (const AIBehaviour* enemy : enemies) {
        out.positions.push_back(enemy->GetTransform().Position());
        const ExtraStride* stride = enemy->Owner().GetComponent<ExtraStride>();
        // An enemy without the component counts as zero, so the list has one entry per enemy.
        out.strides.push_back(stride ? stride->Share : 0.f);
    }
    const SceneObject& original = *LevelGenerationManager::Instance()->GetTemplate();
    // Inactive objects are included here, unlike in the built level, so that enemies of a
    // switched-off template are still found.
    const auto originals = original.GetComponentsInChildren<AIBehaviour>(true);
    out.templateEnemies = originals.size();
    out.nearest = NearestToBase(enemies, built);
    out.templateNearest = NearestToBase(originals, original);
    return out;
}

TEST(LevelDifficulty, ALevelPastTheDesignedOnesIsItsTemplateHardenedByItsNumberTheSameInEveryRun) {
    TestWorld probe;
    const auto ramp = Assets::Load<DifficultyRamp>("progression/difficulty");
    // Level 40 is a Treasure Field, which the game plays as designed at every number.
    for (int level : {12, 13, 27, 39, 40}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const DifficultyRamp::Step step = level == 40 ? DifficultyRamp::Step{} : ramp->At(level);
        const BuiltLevel built = Build(level);
        // Both kinds of extras add to the total: a template of 10 with 2 more enemies and 1 more
        // thrower must give 13.
        EXPECT_EQ(built.enemies, built.templateEnemies + size_t(step.ExtraEnemies + step.ExtraThrowers));
        for (float share : built.strides)
            ASSERT_FLOAT_EQ(share, step.ExtraSpeed);
        // A template distance of 10 with Closer at 0.1 must come out as 9, within 0.05.
        EXPECT_NEAR(built.nearest, built.templateNearest * (1.f - step.Closer), 0.05f);
        const BuiltLevel again = Build(level);
        // Compared exactly and in order, so any variation in placement must depend on the level
        // number alone.
        EXPECT_EQ(again.positions, built.positions) << "a level number is one level";
    }
}

// Compares two hardened levels with each other, so the plain walking speed cancels out and need
// not be known.
TEST(ExtraStride, AHarderLevelsWalkersCoverTheirShareMoreGround) {
    TestWorld probe;
    const float share = Assets::Load<DifficultyRamp>("progression/difficulty")->At(39).ExtraSpeed;
    ASSERT_GT(share, 0.f);
    std::vector<float> walked;
    // The walk is the same step in every template, so any two levels compare.
    for (int level : {28, 39}) {
        volleytest::GameSceneFixture game;
        game.Level().GoToLevelImmediate(level);
        game.Level().CompleteLevel();
        game.world.Step(2);
        game.Level().StartLevel();
        game.world.Step(30); // past the enemies' start delay
        AIBehaviour* walker = nullptr;
        for (AIBehaviour* enemy :
             LevelGenerationManager::Instance()->GetLevel()->GetComponentsInChildren<AIBehaviour>())
            if (enemy->MaxTimeBetweenThrows <= 0.f)
                walker = enemy;
        ASSERT_NE(walker, nullptr);
        const glm::vec3 from = walker->GetTransform().Position();
        // The same number of frames on both levels, so the distances compare as speeds.
        game.world.Step(30);
        walked.push_back(glm::length(walker->GetTransform().Position() - from));
    }
    const float shareAt28 = Assets::Load<DifficultyRamp>("progression/difficulty")->At(28).ExtraSpeed;
    // With shares of 0.2 at level 39 and 0.1 at level 28, the expected ratio would be 1.2 / 1.1,
    // about 1.09.
    EXPECT_NEAR(walked[1] / walked[0], (1.f + share) / (1.f + shareAt28), 0.02f);
}

} // namespace
