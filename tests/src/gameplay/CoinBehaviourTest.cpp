/*
 * Runs coins through simulated frames and checks how they spin and what a body passing through one
 * sets off. The fixture loads the coin prefab into a prepared effects scene and drops a ball on a
 * chosen layer through it. The tests then read the result from the coin and score managers, the
 * stored values, the recorded haptics and the pop-up panel. Both the coin and its burst can be
 * destroyed while the world steps, so each is also held through an engine::Ref that tells whether
 * its object still exists.
 */
#include "src/gameplay/CoinBehaviour.h"

#include "engine/core/Assets.h"
#include "engine/core/Instantiate.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/NullHapticsDevice.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/CoinsManager.h"
#include "src/core/ScoreManager.h"
#include "src/screens/TextPopUp.h"
#include "src/support/EffectsSceneFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Transform;

TEST(CoinBehaviour, SpinsAboutItsOwnUpAxisAt150DegreesPerSecondOfGameTime) {
    for (const float timeScale : {1.f, 0.2f}) {
        SCOPED_TRACE(timeScale);
        engine::TestWorld world;
        volley::CoinBehaviour& coin = world.Add<volley::CoinBehaviour>("Coin");
        const glm::quat tilted = Transform::FromEuler({30, 0, 0});
        coin.GetTransform().SetRotation(tilted);
        engine::Time::SetTimeScale(timeScale);
        world.Step(30); // half a second of real time
        // At scale 1 this is 150 * 0.5 = 75 degrees, at 0.2 it is 15. A spin driven by real time
        // would turn 75 degrees in both rounds and fail the second.
        const float degrees = 150.f * 0.5f * timeScale;
        // Multiplying on the right turns about the coin's own up axis. The 30 degree tilt matters:
        // with an upright coin, the world's up axis would give the same result.
        const glm::quat expected = tilted * Transform::AngleAxis(degrees, {0, 1, 0});
        // A quaternion and its negation are the same rotation, so the absolute dot product is
        // compared with 1 instead of comparing components.
        EXPECT_NEAR(glm::abs(glm::dot(coin.GetTransform().Rotation(), expected)), 1.f, 1e-5f);
    }
}

// The coin, its reference and the burst stay empty until DropBallThroughCoin runs, so a test must
// drop a ball before it reads them.
class CoinPickupTest : public ::testing::Test {
protected:
    // The game's coin at (0, 1, 0) and a ball on `layer` dropped through it.
    void DropBallThroughCoin(int layer) {
        coin = &engine::Instantiate(*engine::Assets::LoadPrefab("prefabs/coin"));
        coin->GetTransform().SetPosition({0, 1, 0});
        // Looked up before the ball falls, because a collected coin lets go of its burst and is
        // destroyed, after which it can no longer be searched.
        burst = coin->Find("Burst")->GetComponent<engine::ParticleSystem>();
        // The raw pointer may dangle once the world has stepped. Tests ask this reference whether
        // the coin is still there.
        coinRef = coin;
        engine::SceneObject& ball = scene.world.CreateObject("Ball");
        ball.SetLayer(layer);
        ball.GetTransform().SetPosition({0, 2.2f, 0});
        ball.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
        ball.AddComponent<engine::RigidBody>();
        // Thirty steps are half a second, so forty are two thirds. At a gravity of 9.81 that is a
        // fall of about 2.2 m, enough to carry the ball from 2.2 past the coin at height 1.
        scene.world.Step(40);
    }
    size_t Haptics() { return Device().Records().size(); }
    engine::NullHapticsDevice& Device() {
        return *scene.world.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>();
    }

    volleytest::EffectsSceneFixture scene;
    engine::SceneObject* coin = nullptr;
    engine::Ref<engine::SceneObject> coinRef;
    engine::Ref<engine::ParticleSystem> burst;
};

TEST_F(CoinPickupTest, ACollectedCoinAddsACoinAndAPointVibratesShowsPlusOneAndLeavesItsBurst) {
    // A stored count other than zero shows that the pickup adds to what was saved: 41 becomes 42,
    // where a count begun afresh would be 1.
    scene.world.Store().SetInt("Coins", 41);
    DropBallThroughCoin(engine::LayerMask::NameToLayer("Arrow")); // arrows collect the game's coins
    EXPECT_FALSE(coinRef) << "the coin is gone";
    EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(), 42);
    EXPECT_EQ(scene.world.Store().GetInt("Coins", 0), 42);
    EXPECT_EQ(arcade::ScoreManager::Instance()->Score(), 1);
    // Stops the test here if nothing was recorded, since the next line indexes the first record.
    ASSERT_EQ(Haptics(), 1u);
    EXPECT_EQ(Device().Records()[0].request.type, engine::HapticTypes::MediumImpact);

    engine::SceneObject& content = scene.Object("Canvas/PopUps/Content");
    ASSERT_EQ(content.GetTransform().ChildCount(), 1u) << "one pop-up, on the pop-up panel";
    engine::SceneObject& popUp = content.GetTransform().Child(0).Owner();
    EXPECT_EQ(popUp.Name(), "Standard Pop Up");
    EXPECT_EQ(popUp.GetComponent<engine::RichTextLabel>()->Text(), "+1");

    ASSERT_TRUE(burst) << "the burst outlives the coin";
    EXPECT_EQ(burst->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_GT(burst->particleCount(), 0);
    scene.world.Step(60);
    EXPECT_FALSE(burst) << "and cleans itself up once played";
}

// Without the pop-up panel the "+1" cannot be shown: the error is the platform's, and the coin, once
// counted, is gone, so the next arrow through it counts nothing.
TEST_F(CoinPickupTest, ACoinWhosePopUpFailsIsCountedOnceAndStillRemoved) {
    // The panel is destroyed, and a step run, before the coin is created, so the pickup has no
    // panel to show its text on.
    scene.world.Destroy(&scene.Object("Canvas/PopUps"));
    scene.world.Step(1);
    DropBallThroughCoin(engine::LayerMask::NameToLayer("Arrow"));
    EXPECT_FALSE(coinRef);
    EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(), 1);
    EXPECT_EQ(arcade::ScoreManager::Instance()->Score(), 1);

    engine::SceneObject& second = scene.world.CreateObject("Second Ball");
    second.SetLayer(engine::LayerMask::NameToLayer("Arrow"));
    second.GetTransform().SetPosition({0, 2.2f, 0});
    second.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
    second.AddComponent<engine::RigidBody>();
    scene.world.Step(40);
    // Still 1 after a second ball on a collecting layer fell along the same path, so the failed
    // pop-up left no coin behind to be counted again.
    EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(), 1);
    EXPECT_EQ(arcade::ScoreManager::Instance()->Score(), 1);
}

TEST_F(CoinPickupTest, AColliderOutsideThePickupLayersLeavesTheCoin) {
    // The drop is the same as in the collecting test and only the layer differs, so the layer
    // alone explains why nothing happens.
    DropBallThroughCoin(9);
    EXPECT_TRUE(coinRef);
    EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(), 0);
    EXPECT_EQ(arcade::ScoreManager::Instance()->Score(), 0);
    EXPECT_EQ(Haptics(), 0u);
    EXPECT_EQ(scene.Object("Canvas/PopUps/Content").GetTransform().ChildCount(), 0u);
    // Can be dereferenced here without a check because the coin, and with it the burst, was not
    // removed.
    EXPECT_FALSE(burst->isPlaying());
}

} // namespace
