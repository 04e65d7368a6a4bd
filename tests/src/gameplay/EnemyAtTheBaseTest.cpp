#include "engine/ui/RichTextLabel.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/EnemyBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using volley::FinishHealthBehaviour;

// The game's base prefab with an enemy walking at it from 4 m in front.
class EnemyAtTheBaseTest : public ::testing::Test, protected volleytest::EnemyFixture {
protected:
    void SetUp() override {
        StartWorld();
        level_ = &world.CreateObject("Level");
        base = &Spawn("prefabs/base", {0.f, 0.f, 0.f}, level_);
    }

    FinishHealthBehaviour& Health(const char* path) {
        SceneObject* object = path ? base->Find(path) : base;
        return *object->GetComponent<FinishHealthBehaviour>();
    }
    std::string Label(const char* sign = "Gate Sign") {
        return base->Find(std::string(sign) + "/Canvas/Label")->GetComponent<engine::RichTextLabel>()->Text();
    }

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
    EXPECT_LT(enemy.GetTransform().Position().z, -0.5f) << "walked on through the base";
    EXPECT_FALSE(enemy.GetComponent<volley::AIBehaviour>()->IsDead());
    EXPECT_EQ(score->Score(), 0);
}

TEST_F(EnemyAtTheBaseTest, ASimpleEnemyReachingThePlayerTakesOneHealthAndDiesForAPoint) {
    SceneObject& enemy = Spawn("prefabs/enemies/simple", {0.f, 1.f, 5.f}, level_);
    SceneObject* particles = enemy.Find("Die Particles");
    StepSeconds(3.f);
    EXPECT_EQ(Health("Player").Health(), 49);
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
    for (int i = 0; i < 49; ++i)
        health.RemoveHealth();
    TraceEvents();
    const size_t reports = Reports().size();
    SceneObject& left = Spawn("prefabs/enemies/ragdoll", {-2.f, 1.f, 5.f}, level_);
    SceneObject& right = Spawn("prefabs/enemies/ragdoll", {2.f, 1.f, 5.f}, level_);
    StepSeconds(3.f);
    // Both stopped on the step they reached the trigger, since the level was lost on it.
    ASSERT_LT(left.GetTransform().Position().z, 1.f);
    EXPECT_EQ(left.GetTransform().Position().z, right.GetTransform().Position().z);
    EXPECT_EQ(health.Health(), -1);
    EXPECT_EQ(Label(), "-1");
    EXPECT_EQ(level->LevelState(), volley::LevelStateType::Lost);
    EXPECT_EQ(trace, (std::vector<std::string>{"Lose:Lost:L1:r" + std::to_string(reports + 1)}))
        << "the second lose request was ignored";
    EXPECT_EQ(Reports().size(), reports + 1);
}

TEST_F(EnemyAtTheBaseTest, EachHitShowsTheHealthLeftBelowZeroTooAndOnlyTheFirstAtZeroLoses) {
    FinishHealthBehaviour& health = Health(nullptr);
    for (int i = 0; i < 48; ++i)
        health.RemoveHealth();
    ASSERT_EQ(Label(), "2");
    TraceEvents();
    const struct {
        const char* label;
        volley::LevelStateType state;
    } hits[] = {{"1", volley::LevelStateType::Playing},
                {"0", volley::LevelStateType::Lost},
                {"-1", volley::LevelStateType::Lost},
                {"-2", volley::LevelStateType::Lost}};
    for (const auto& hit : hits) {
        health.RemoveHealth();
        EXPECT_EQ(Label(), hit.label);
        EXPECT_EQ(level->LevelState(), hit.state) << hit.label;
    }
    EXPECT_EQ(trace.size(), 1u) << "one Lose";
}

} // namespace
