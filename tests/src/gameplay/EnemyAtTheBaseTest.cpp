/*
 * Walks enemies into the base prefab and checks what they cost the player: health, the signs that
 * show it, the score and finally the level. Each test starts the world and the level, puts the
 * base at the origin and lets enemies come from positive z. The base and its "Player" part each
 * carry their own health count and sign, so the tests name which of the two they read. The last
 * two tests call RemoveHealth directly to bring the count near zero, where the order of hits and
 * the loss of the level matter.
 */
#include "engine/ui/RichTextLabel.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/EnemyBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using volley::FinishHealthBehaviour;

// The game's base prefab with an enemy walking at it from 4 m in front.
class EnemyAtTheBaseTest : public ::testing::Test, protected volleytest::EnemyFixture {
protected:
    // StartWorld comes first because it creates the managers and the ground and starts the level
    // before the base exists.
    void SetUp() override {
        StartWorld();
        level_ = &world.CreateObject("Level");
        base = &Spawn("prefabs/base", {0.f, 0.f, 0.f}, level_);
    }

    // A null path means the base itself; otherwise the path names a child such as "Player". The
    // object must exist and carry the behaviour, as neither lookup is checked.
    FinishHealthBehaviour& Health(const char* path) {
        SceneObject* object = path ? base->Find(path) : base;
        return *object->GetComponent<FinishHealthBehaviour>();
    }
    std::string Label(const char* sign = "Gate Sign") {
        return base->Find(std::string(sign) + "/Canvas/Label")->GetComponent<engine::RichTextLabel>()->Text();
    }

    // The parent object for the base and the enemies. It is not the inherited level, which is the
    // manager asked for the level's state.
    SceneObject* level_ = nullptr;
    SceneObject* base = nullptr;
};

TEST_F(EnemyAtTheBaseTest, ARagdollEnemyTakesOneHealthOnEnteringTheBaseAndWalksOn) {
    SceneObject& enemy = Spawn("prefabs/enemies/ragdoll", {0.f, 1.f, 5.f}, level_);
    world.Step(1);
    EXPECT_EQ(Label(), "50");
    StepSeconds(3.f);
    EXPECT_EQ(Health(nullptr).Health(), 49);
    EXPECT_EQ(Label(), "49");
    // The enemy walks towards negative z, so a value below -0.5 puts it beyond the base's origin.
    // It lost no life by entering, unlike the simple enemy in a later test.
    EXPECT_LT(enemy.GetTransform().Position().z, -0.5f) << "walked on through the base";
    EXPECT_FALSE(enemy.GetComponent<volley::AIBehaviour>()->IsDead());
    EXPECT_EQ(score->Score(), 0);
}

// However it gets in, an enemy inside the base has taken its one point and is out of the fight; it
// leaves the level at the player's feet instead of standing there alive, which would keep the level
// from ever being won.
TEST_F(EnemyAtTheBaseTest, AnEnemyThatGetsInTakesOnePointAndLeavesAtThePlayersFeet) {
    const struct {
        const char* what;
        const char* prefab;
        glm::vec3 from;
        bool wallUp;
    } cases[] = {
        {"a goblin through the gate", "prefabs/enemies/ragdoll", {0.f, 1.f, 5.f}, true},
        {"a goblin coming along the inside of the wall, past the gate's trigger",
         "prefabs/enemies/ragdoll",
         {8.f, 1.f, -1.5f},
         true},
        {"an imp where the wall is down", "prefabs/enemies/simple", {0.f, 1.f, 5.f}, false},
    };
    SceneObject* body = base->Find("Player Body");
    ASSERT_NE(body, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Switching off the "Player" part takes the wall down for the last case. It is set in each
        // round because all cases share one base.
        base->Find("Player")->SetActive(c.wallUp);
        // Health carries over from case to case, from 50 to 49 to 48 to 47, so each round compares
        // with its own starting value.
        const int before = Health(nullptr).Health();
        SceneObject& enemy = Spawn(c.prefab, c.from, level_);
        auto* ai = enemy.GetComponent<volley::AIBehaviour>();
        StepSeconds(6.f);
        EXPECT_EQ(Health(nullptr).Health(), before - 1) << "one point, once";
        EXPECT_TRUE(ai->HasReachedBase());
        EXPECT_TRUE(ai->IsOutOfPlay());
        EXPECT_FALSE(ai->IsDead());
        EXPECT_FALSE(enemy.ActiveSelf()) << "gone from the level";
        const glm::vec3 at = enemy.GetTransform().Position() - body->GetTransform().Position();
        // Only x and z are compared, so a difference in height between the enemy's origin and the
        // player's body does not count.
        EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), 0.06f) << "left where it reached the player";
        EXPECT_EQ(score->Score(), 0) << "getting in is no kill";
    }
}

TEST_F(EnemyAtTheBaseTest, ASimpleEnemyReachingThePlayerTakesOneHealthAndDiesForAPoint) {
    SceneObject& enemy = Spawn("prefabs/enemies/simple", {0.f, 1.f, 5.f}, level_);
    // Found before the enemy moves, because its death hands the particles over to the level object
    // and they can no longer be found under the enemy.
    SceneObject* particles = enemy.Find("Die Particles");
    StepSeconds(3.f);
    EXPECT_EQ(Health("Player").Health(), 49);
    // The wall's count and the base's are separate: this enemy takes the wall from 50 to 49 and
    // dies there, so the base keeps its 50.
    EXPECT_EQ(Health(nullptr).Health(), 50) << "died before the base's own trigger";
    EXPECT_EQ(Label("Player/Wall Sign"), "49") << "the wall shows its own count";
    EXPECT_EQ(Label(), "50");
    EXPECT_FALSE(enemy.ActiveSelf());
    EXPECT_EQ(score->Score(), 1);
    EXPECT_EQ(Haptics(engine::HapticTypes::RigidImpact), 1u);
    EXPECT_EQ(particles->Parent(), level_) << "left behind in the level";
    EXPECT_TRUE(particles->ActiveInHierarchy());
}

TEST_F(EnemyAtTheBaseTest, TwoEnemiesReachingTheLastHealthPointInOneStepLoseTheLevelOnce) {
    FinishHealthBehaviour& health = Health(nullptr);
    // Leaves exactly one point of the 50, so the first of two simultaneous hits loses the level
    // and the second arrives when it is already lost.
    for (int i = 0; i < 49; ++i)
        health.RemoveHealth();
    TraceEvents();
    // Taken before the enemies arrive, so that the loss can be checked to add exactly one report.
    const size_t reports = Reports().size();
    SceneObject& left = Spawn("prefabs/enemies/ragdoll", {-2.f, 1.f, 5.f}, level_);
    SceneObject& right = Spawn("prefabs/enemies/ragdoll", {2.f, 1.f, 5.f}, level_);
    StepSeconds(3.f);
    // Both stopped on the step they reached the trigger, since the level was lost on it.
    ASSERT_LT(left.GetTransform().Position().z, 1.f);
    // Exact equality holds because both start at the same z, mirrored at x -2 and 2, and stop on
    // the same step. Had one hit come a step later, the values would differ.
    EXPECT_EQ(left.GetTransform().Position().z, right.GetTransform().Position().z);
    // Both hits are subtracted, 1 to 0 to -1. Losing the level does not stop the count, only a
    // second Lose.
    EXPECT_EQ(health.Health(), -1);
    EXPECT_EQ(Label(), "-1");
    EXPECT_EQ(level->LevelState(), arcade::LevelStateType::Lost);
    EXPECT_EQ(trace, (std::vector<std::string>{"Lose:Lost:L1:r" + std::to_string(reports + 1)}))
        << "the second lose request was ignored";
    EXPECT_EQ(Reports().size(), reports + 1);
}

TEST_F(EnemyAtTheBaseTest, EachHitShowsTheHealthLeftBelowZeroTooAndOnlyTheFirstAtZeroLoses) {
    FinishHealthBehaviour& health = Health(nullptr);
    // 48 hits leave 2, so the first hit in the table keeps the level playing and the second,
    // reaching 0, loses it.
    for (int i = 0; i < 48; ++i)
        health.RemoveHealth();
    ASSERT_EQ(Label(), "2");
    TraceEvents();
    const struct {
        const char* label;
        arcade::LevelStateType state;
    } hits[] = {{"1", arcade::LevelStateType::Playing},
                {"0", arcade::LevelStateType::Lost},
                {"-1", arcade::LevelStateType::Lost},
                {"-2", arcade::LevelStateType::Lost}};
    for (const auto& hit : hits) {
        health.RemoveHealth();
        EXPECT_EQ(Label(), hit.label);
        EXPECT_EQ(level->LevelState(), hit.state) << hit.label;
    }
    EXPECT_EQ(trace.size(), 1u) << "one Lose";
}

} // namespace
