/*
 * Checks that a collision gives haptics and sound only above a relative speed of two, first by
 * calling the collision handler with chosen velocities, then by letting physics drop a rock. Both
 * tests compare running counts of haptic impacts and of base-hit clips before and after, so
 * feedback from earlier cases in the same world does not matter. SetUp's audio objects must be in
 * place first, because plays are told apart by the name of their source.
 */
#include "src/gameplay/ImpactOnCollisionBehaviour.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/physics/Collision.h"
#include "src/feedback/AudioManager.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;

// The game's rock, whose impacts play the base-hit clip, with the audio manager's two channels.
class ImpactOnCollisionBehaviourTest : public ::testing::Test, protected volleytest::EnemyFixture {
protected:
    void SetUp() override {
        StartWorld();
        Place(R"({"name": "Audio",
            "components": [{"type": "AudioManager", "MusicAudioSource": {"ref": "Music#AudioSource"},
                            "SfxAudioSource": {"ref": "SFX#AudioSource"}}],
            "children": [{"name": "Music", "components": [{"type": "AudioSource"}]},
                         {"name": "SFX", "components": [{"type": "AudioSource"}]}]})");
    }

    // Counts over the whole test, so callers subtract an earlier reading. The child name SFX given
    // in SetUp is what this matches.
    size_t PlayedOnSfx() {
        size_t count = 0;
        for (const auto& e :
             world.Service<engine::AudioSystem>().DeviceAs<engine::NullAudioDevice>()->Played())
            count += e.source == "SFX" && e.clip.find("base_hit") != std::string::npos;
        return count;
    }
};

TEST_F(ImpactOnCollisionBehaviourTest, OnlyARelativeSpeedAboveTwoVibratesAndPlaysTheClipIfThereIsOne) {
    // The limit is strict and applies to the length of the velocity, not to one component: exactly
    // 2 stays silent, while (1.5, 1.5, 0) has a length of about 2.12 and gives feedback.
    const struct {
        glm::vec3 relativeVelocity;
        bool clip;
        bool feedback;
    } cases[] = {
        {{0.f, 2.f, 0.f}, true, false},  {{-2.f, 0.f, 0.f}, true, false},   {{0.f, 0.f, 0.f}, true, false},
        {{0.f, 2.01f, 0.f}, true, true}, {{0.f, 0.f, -2.01f}, false, true}, {{1.5f, 1.5f, 0.f}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.relativeVelocity.x << "," << c.relativeVelocity.y << ","
                                        << c.relativeVelocity.z << (c.clip ? " with the clip" : " without"));
        // High enough that the rock meets no ground during the case's two steps, which would add
        // feedback of its own.
        SceneObject& rock = Spawn("prefabs/rock", {0.f, 20.f, 0.f});
        auto& impact = *rock.GetComponent<volley::ImpactOnCollisionBehaviour>();
        ASSERT_TRUE(impact.HitClip);
        if (!c.clip)
            impact.HitClip = nullptr;
        const size_t haptics = Haptics(engine::HapticTypes::RigidImpact);
        const size_t played = PlayedOnSfx();
        world.Step(1);
        engine::Collision collision;
        collision.relativeVelocity = c.relativeVelocity;
        impact.OnCollisionEnter(collision);
        world.Step(1);
        EXPECT_EQ(Haptics(engine::HapticTypes::RigidImpact) - haptics, c.feedback ? 1u : 0u);
        // Sound needs both speed and a clip; haptics need only speed, so the case without a clip
        // expects one haptic and no sound.
        EXPECT_EQ(PlayedOnSfx() - played, c.feedback && c.clip ? 1u : 0u);
        world.Destroy(&rock);
    }
}

// The same rule through the physics: a rock dropped onto the ground from a height, or set down on it.
TEST_F(ImpactOnCollisionBehaviourTest, ARockLandingHardIsHeardAndFeltAndOneSetDownIsNot) {
    // At a gravity of 9.81, a fall of 0.1 ends at about 1.4, below the limit, and one of 1.5 at
    // about 5.4.
    const struct {
        float height;
        bool feedback;
    } cases[] = {{0.f, false}, {0.1f, false}, {1.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const size_t haptics = Haptics(engine::HapticTypes::RigidImpact);
        const size_t played = PlayedOnSfx();
        SceneObject& rock = Spawn("prefabs/rock", {0.f, 0.13f + c.height, 0.f});
        StepSeconds(1.f);
        EXPECT_LT(rock.GetTransform().Position().y, 0.2f) << "on the ground";
        // Exactly one, so bounces within the second must not give feedback again.
        EXPECT_EQ(Haptics(engine::HapticTypes::RigidImpact) - haptics, c.feedback ? 1u : 0u);
        EXPECT_EQ(PlayedOnSfx() - played, c.feedback ? 1u : 0u);
        world.Destroy(&rock);
        // Lets the removal finish before the next rock appears in the same place.
        world.Step(1);
    }
}

} // namespace
