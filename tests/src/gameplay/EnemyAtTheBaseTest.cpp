/*
 * Lets enemy prefabs walk into the base and checks the health, score and vibration that follow.
 * The fixture starts the level and puts the base at the origin, and each test spawns an enemy at z
 * = 5. Nothing calls the damage code directly: stepping the world for three seconds has to bring
 * about the contact.
 */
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

    // A null path selects the base's own counter; otherwise the path names a child that must exist
    // in the prefab. Base and player count separately.
    FinishHealthBehaviour& Health(const char* path) {
        SceneObject* object = path ? base->Find(path) : base;
        return *object->GetComponent<FinishHealthBehaviour>();
    }
    std::string Label() { return base->Find("Health Canvas/Health")->GetComponent<engine::RichTextLabel>()->Text(); }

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
    // The enemy starts at z = 5 and walks towards negative z, so this value lies beyond the base's
    // origin.
    EXPECT_LT(enemy.GetTransform().Position().z, -0.5f) << "walked on through the base";
    EXPECT_FALSE(enemy.GetComponent<volley::AIBehaviour>()->IsDead());
    EXPECT_EQ(score->Score(), 0);
}

TEST_F(EnemyAtTheBaseTest, ASimpleEnemyReachingThePlayerTakesOneHealthAndDiesForAPoint) {
    SceneObject& enemy = Spawn("prefabs/enemies/simple", {0.f, 1.f, 5.f}, level_);
    // Looked up before the enemy dies, because the particles are then moved to the level and are
    // no longer found below the enemy.
    SceneObject* particles = enemy.Find("Die Particles");
    StepSeconds(3.f);
    EXPECT_EQ(Health("Player").Health(), 49);
    EXPECT_EQ(Health(nullptr).Health(), 50) << "died before the base's own trigger";
    EXPECT_FALSE(enemy.ActiveSelf());
    EXPECT_EQ(score->Score(), 1);
    EXPECT_EQ(Haptics(engine::HapticTypes::RigidImpact), 1u);
    EXPECT_EQ(particles->Parent(), level_) << "left behind in the level";
    EXPECT_TRUE(particles->ActiveInHierarchy());
}

} // namespace
