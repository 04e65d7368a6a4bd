/*
 * Checks which haptic requests reach the device and which are dropped. The tests send requests
 * through the manager, step a test world's clock, then compare the number of records kept by a
 * null device and the manager's cooldown checkpoint with what the timing should give. Typed
 * requests are held back by both the mute switch and the cooldown, the plain vibration by the
 * cooldown alone, and the device default by neither. The remaining tests cover long runs at common
 * frame rates, set-up from scene content, and a mute setting carried from one world to the next
 * through a shared data directory.
 */
#include "src/feedback/HapticManager.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/TempContent.h"
#include "engine/core/Time.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/NullHapticsDevice.h"
#include "engine/platform/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using arcade::HapticManager;
using engine::HapticRequest;
using engine::HapticTypes;
using engine::Ref;

// Frames of 1/16 s and a cooldown of two frames keep every time exact in binary floating point.
class HapticManagerTest : public ::testing::Test {
protected:
    HapticManagerTest() {
        engine::Time::SetTargetFrameRate(16);
        haptics = &world.Add<HapticManager>("Managers");
        haptics->minTimeBetweenHaptic = 0.125f;
        device = world.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>();
    }

    size_t Played() const { return device->Records().size(); }

    // Owns the manager and the device that the two pointers below borrow. GoogleTest builds a new
    // fixture for each test, so no record, mute state or checkpoint carries over from one test to
    // another.
    engine::TestWorld world;
    HapticManager* haptics = nullptr;
    engine::NullHapticsDevice* device = nullptr;
};

TEST_F(HapticManagerTest, OneCooldownInGameTimeForEveryType) {
    // The checkpoint starts at the lowest float instead of 0. With 0, a request at time 0 would
    // fall inside the 0.125 s cooldown and be dropped.
    EXPECT_EQ(haptics->CooldownCheckpoint(), std::numeric_limits<float>::lowest());
    haptics->Vibrate(HapticTypes::RigidImpact);
    ASSERT_EQ(Played(), 1u) << "the first request passes at time 0";
    const HapticRequest& first = device->Records()[0].request;
    EXPECT_EQ(first.kind, HapticRequest::Kind::Typed);
    EXPECT_EQ(first.type, HapticTypes::RigidImpact);
    EXPECT_FALSE(first.fallbackToVibration);
    EXPECT_FALSE(first.rumbleControllers);
    EXPECT_FALSE(first.timingHost);
    EXPECT_EQ(first.controllerId, -1);

    struct Case {
        // Frames stepped since the previous case. The second case therefore comes two frames, or
        // 0.125 s, after the opening request.
        int framesLater;
        HapticTypes type;
        bool plays;
    };
    // Each case counts from the last accepted request.
    const Case cases[] = {
        {1, HapticTypes::Success, false}, // within the cooldown, whatever the type
        {1, HapticTypes::Success, true},  // exactly the cooldown after the accepted one
        {3, HapticTypes::Selection, true},
        {0, HapticTypes::Selection, false}, // the same frame
    };
    float lastAccepted = 0.f;
    // The clock reads 0.0625, 0.125, 0.3125 and again 0.3125 s at the four requests. The second
    // and third pass, so the checkpoint goes from 0 to 0.125 to 0.3125 and stays there for the
    // last case.
    for (const Case& c : cases) {
        world.Step(c.framesLater);
        SCOPED_TRACE(engine::Time::time());
        const size_t before = Played();
        haptics->Vibrate(c.type);
        EXPECT_EQ(Played(), before + (c.plays ? 1 : 0));
        if (c.plays) {
            lastAccepted = engine::Time::time();
            EXPECT_EQ(device->Records().back().request.type, c.type);
        }
        EXPECT_EQ(haptics->CooldownCheckpoint(), lastAccepted) << "a dropped request does not move it";
    }
}

TEST_F(HapticManagerTest, SlowMotionStretchesTheCooldownInRealTime) {
    haptics->Vibrate(HapticTypes::LightImpact);
    engine::Time::SetTimeScale(0.2f); // 0.125 s of game time take 0.625 s, ten frames
    // A frame is now worth 0.0125 s of game time, so nine frames make 0.1125 s, still short of the
    // cooldown.
    world.Step(9);
    haptics->Vibrate(HapticTypes::LightImpact);
    EXPECT_EQ(Played(), 1u);
    // Goes to the eleventh frame, 0.1375 s, because 0.2 has no exact binary form and a request on
    // the tenth would hang on rounding.
    world.Step(2);
    haptics->Vibrate(HapticTypes::LightImpact);
    EXPECT_EQ(Played(), 2u);
}

TEST_F(HapticManagerTest, MuteSilencesTypedRequestsOnly) {
    // std::function calls a member function pointer on the reference it is given, so the lambda
    // and the parameterless triggers can share one table.
    const std::function<void(HapticManager&)> typed[] = {
        [](HapticManager& h) { h.Vibrate(HapticTypes::HeavyImpact); },
        &HapticManager::TriggerSelection,
        &HapticManager::TriggerSuccess,
        &HapticManager::TriggerWarning,
        &HapticManager::TriggerFailure,
        &HapticManager::TriggerLightImpact,
        &HapticManager::TriggerMediumImpact,
        &HapticManager::TriggerHeavyImpact,
    };
    haptics->Mute();
    ASSERT_TRUE(haptics->Muted());
    for (const auto& request : typed)
        request(*haptics);
    EXPECT_EQ(Played(), 0u);
    // A request stopped by the mute switch does not start the cooldown either; the checkpoint
    // still has its initial value.
    EXPECT_EQ(haptics->CooldownCheckpoint(), std::numeric_limits<float>::lowest());

    // The plain vibration ignores the mute switch but keeps and moves the cooldown.
    world.Step(1);
    // One frame has passed, so the time is 0.0625 s and a checkpoint that moved to it differs from
    // both 0 and the initial value.
    haptics->TriggerVibrate();
    ASSERT_EQ(Played(), 1u);
    EXPECT_EQ(device->Records()[0].request.kind, HapticRequest::Kind::Vibration);
    EXPECT_EQ(haptics->CooldownCheckpoint(), engine::Time::time());
    haptics->TriggerVibrate();
    EXPECT_EQ(Played(), 1u) << "within its own cooldown";

    haptics->ToggleMute();
    EXPECT_FALSE(haptics->Muted());
    // No frame has passed since the vibration, so a typed request is dropped here by the
    // checkpoint that the vibration moved: both kinds share one cooldown.
    haptics->TriggerSuccess();
    EXPECT_EQ(Played(), 1u) << "unmuted, but the vibration's cooldown still runs";
}

TEST_F(HapticManagerTest, TheDeviceDefaultIgnoresMuteAndCooldownAndLeavesTheCooldownAlone) {
    haptics->Vibrate(HapticTypes::Warning);
    const float checkpoint = haptics->CooldownCheckpoint();
    haptics->Mute();
    // Sent in the same frame as the warning, first muted and then unmuted, so the cooldown is
    // running both times. The three records are the warning and these two.
    haptics->TriggerDefault();
    haptics->UnMute();
    haptics->TriggerDefault();
    ASSERT_EQ(Played(), 3u);
    EXPECT_EQ(device->Records()[1].request.kind, HapticRequest::Kind::DeviceDefault);
    EXPECT_EQ(haptics->CooldownCheckpoint(), checkpoint);
    // Two frames bring the clock to 0.125 s, exactly the cooldown after the warning at time 0.
    world.Step(2);
    haptics->Vibrate(HapticTypes::Warning);
    EXPECT_EQ(Played(), 4u) << "the next typed request is not delayed";
}

// The default 0.1 s cooldown at the usual frame rates, for long enough that a float clock has lost part
// of a frame: a request exactly the cooldown after the last passes, one a frame earlier is dropped.
TEST(HapticManagerFrameRates, ARequestExactlyTheCooldownAfterTheLastPasses) {
    for (const int fps : {30, 60, 120}) {
        SCOPED_TRACE(fps);
        engine::TestWorld world;
        engine::Time::SetTargetFrameRate(fps);
        auto& haptics = world.Add<HapticManager>("Managers");
        // The frame counts below are worked out for 0.1 s, so a changed default has to stop the
        // test here.
        ASSERT_EQ(haptics.minTimeBetweenHaptic, 0.1f);
        auto* device = world.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>();
        haptics.Vibrate(HapticTypes::RigidImpact);
        // Gives 3, 6 and 12 frames; the integer division is exact for these three rates.
        const int framesPerCooldown = fps / 10;
        int dropped = 0;
        // Each round asks one frame early and then on time. The 200 rounds take 20 s of game time.
        for (int i = 0; i < 200; ++i) {
            world.Step(framesPerCooldown - 1);
            haptics.Vibrate(HapticTypes::RigidImpact);
            world.Step(1);
            const size_t before = device->Records().size();
            haptics.Vibrate(HapticTypes::RigidImpact);
            dropped += device->Records().size() == before ? 1 : 0;
        }
        EXPECT_EQ(dropped, 0) << "at game time " << engine::Time::time();
        // The opening request plus one for each round. The check above is needed as well: an early
        // request let through would push the on-time one into the cooldown, and the total could
        // still be 201.
        EXPECT_EQ(device->Records().size(), 201u) << "every early request is dropped";
    }
}

TEST(HapticManagerContent, TheCooldownAndTheOperationsComeFromContent) {
    volleytest::TempContent content;
    content.Write("scenes/feedback", R"({"objects": [{"name": "Managers",
        "components": [{"type": "HapticManager", "MinTimeBetweenHaptic": 0.5}]}]})");
    engine::TestWorld world{engine::TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/feedback");
    // The scene created the manager, so it is fetched through Instance() and not added by the
    // test.
    Ref<HapticManager> haptics = HapticManager::Instance();
    ASSERT_TRUE(haptics);
    EXPECT_EQ(haptics->minTimeBetweenHaptic, 0.5f);
    EXPECT_FALSE(haptics->Muted());

    const engine::TypeInfo& type = haptics->Type();
    for (const char* name : {"Vibrate", "Mute", "UnMute", "ToggleMute", "TriggerSelection", "TriggerSuccess",
                             "TriggerWarning", "TriggerFailure", "TriggerLightImpact", "TriggerMediumImpact",
                             "TriggerHeavyImpact", "TriggerVibrate", "TriggerDefault", "Cancel"})
        EXPECT_NE(type.FindOperation(name), nullptr) << name;
    (*type.FindOperation("Vibrate"))(*haptics, engine::Value{static_cast<int>(HapticTypes::SoftImpact)});
    auto* device = world.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>();
    ASSERT_EQ(device->Records().size(), 1u);
    // The type went into the operation as an int inside a Value, so this shows that it came back
    // as the same enumerator.
    EXPECT_EQ(device->Records()[0].request.type, HapticTypes::SoftImpact);
}

} // namespace

namespace {

// The switch is the player's setting: each change is stored at once and the next run starts with it.
TEST(HapticManagerStart, TheMuteSwitchSurvivesARestart) {
    // Lends its temporary directory to the runs and stays alive until the last of them is over.
    engine::TestWorld first;
    const std::filesystem::path data = first.TempDir() / "store";
    // Each call builds a new world on the same data directory and destroys it on return, so the
    // stored data is what links one run to the next.
    const auto run = [&](const std::function<void(HapticManager&, engine::TestWorld&)>& play) {
        engine::TestWorldOptions options;
        options.dataDir = data;
        engine::TestWorld world(std::move(options));
        play(world.Add<HapticManager>("Managers"), world);
        world.Step(1);
    };
    run([](HapticManager& h, engine::TestWorld& w) {
        EXPECT_FALSE(h.Muted()) << "an empty store starts unmuted";
        // Merely starting up writes nothing; the key is absent until the switch is first changed.
        EXPECT_FALSE(w.Store().HasKey(HapticManager::HAPTICS_MUTED_KEY));
        h.Mute();
    });
    run([](HapticManager& h, engine::TestWorld& w) {
        EXPECT_TRUE(h.Muted());
        h.Vibrate(HapticTypes::Success);
        EXPECT_TRUE(
            w.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>()->Records().empty());
        h.ToggleMute();
    });
    run([](HapticManager& h, engine::TestWorld& w) {
        EXPECT_FALSE(h.Muted()) << "unmuting is stored too";
        EXPECT_EQ(w.Store().GetInt(HapticManager::HAPTICS_MUTED_KEY), 0);
    });
}

} // namespace
