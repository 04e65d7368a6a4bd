/*
 * Checks haptics from the request down to the device without needing hardware that vibrates.
 * Requests played through the system are read back from a recording device, together with the
 * frame and both clocks. The pattern tests then look at the pulses behind each type, at how a
 * player hands them out as time passes, and at the on and off lengths a browser is given. The last
 * two tests cover how a vibrator is picked among candidates and how the SDL device behaves when
 * there is none.
 */
#include "engine/core/Time.h"
#include "engine/haptics/HapticPattern.h"
#include "engine/haptics/HapticPatternPlayer.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/NullHapticsDevice.h"
#include "engine/haptics/SdlHapticsDevice.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Kind = HapticRequest::Kind;

TEST(HapticsTest, NullDeviceRecordsEveryTypeWithItsArgumentsAndTheGameClock) {
    TestWorld world;
    HapticsSystem& haptics = world.Service<HapticsSystem>();
    NullHapticsDevice* device = haptics.DeviceAs<NullHapticsDevice>();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->HasVibrator());
    // Half speed separates the two clocks: four frames of 1/60 s give about 0.033 s of game time
    // but 0.067 s of real time.
    Time::SetTimeScale(0.5f);
    world.Step(4);
    // The loop counter serves as both the type's value and the record's index below; the two plain
    // requests that follow land at 10 and 11, making 12.
    for (int t = 0; t <= 9; ++t)
        haptics.Play(HapticRequest::Typed(static_cast<HapticTypes>(t)));
    haptics.Play(HapticRequest::Vibration());
    haptics.Play(HapticRequest::DeviceDefault());

    const std::vector<HapticRecord>& records = device->Records();
    ASSERT_EQ(records.size(), 12u);
    for (int t = 0; t <= 9; ++t) {
        const HapticRequest& r = records[static_cast<size_t>(t)].request;
        EXPECT_EQ(r.kind, Kind::Typed);
        EXPECT_EQ(static_cast<int>(r.type), t);
        EXPECT_FALSE(r.fallbackToVibration) << "no substitute buzz on devices without haptics";
        EXPECT_FALSE(r.rumbleControllers);
        EXPECT_FALSE(r.timingHost);
        EXPECT_EQ(r.controllerId, -1) << "no controller";
    }
    EXPECT_EQ(records[10].request.kind, Kind::Vibration);
    EXPECT_EQ(records[11].request.kind, Kind::DeviceDefault);
    EXPECT_EQ(records[0].frame, 4);
    EXPECT_NEAR(records[0].time, 4 * 0.5 / 60.0, 1e-6) << "game time, slowed";
    EXPECT_NEAR(records[0].realtime, 4 / 60.0, 1e-6);
}

TEST(HapticsTest, EveryTypeButNoneHasAFeltPatternAndTheyDiffer) {
    std::vector<std::vector<HapticPulse>> seen;
    for (int t = 0; t <= 9; ++t) {
        const auto type = static_cast<HapticTypes>(t);
        const std::vector<HapticPulse> pattern = HapticPattern::For(type);
        if (type == HapticTypes::None) {
            EXPECT_TRUE(pattern.empty());
            // None is also kept out of the comparison, since its empty pattern stands for no
            // feeling at all.
            continue;
        }
        ASSERT_FALSE(pattern.empty()) << t;
        // Holds the last millisecond the previous pulse occupies. A pulse from 0 lasting 35 ms
        // leaves 34, so the next may start at 35 but not earlier; the initial -1 lets the first
        // start at 0.
        int lastStart = -1;
        for (const HapticPulse& p : pattern) {
            EXPECT_GT(p.strength, 0.f);
            EXPECT_LE(p.strength, 1.f);
            EXPECT_GT(p.durationMs, 0);
            EXPECT_GT(p.startMs, lastStart) << "pulses in order, one at a time";
            lastStart = p.startMs + p.durationMs - 1;
        }
        for (const auto& other : seen) {
            // The sizes are compared first because std::equal is given no end for the second range
            // and would read past a shorter pattern.
            const bool same =
                other.size() == pattern.size() &&
                std::equal(other.begin(), other.end(), pattern.begin(), [](auto& a, auto& b) {
                    return a.strength == b.strength && a.startMs == b.startMs && a.durationMs == b.durationMs;
                });
            EXPECT_FALSE(same) << "type " << t << " feels like another";
        }
        seen.push_back(pattern);
    }
    EXPECT_GT(HapticPattern::For(HapticTypes::HeavyImpact)[0].strength,
              HapticPattern::For(HapticTypes::LightImpact)[0].strength);
}

TEST(HapticsTest, PlayerStartsPulsesWhenTheirTimeComesAndANewPatternReplacesTheOld) {
    HapticPatternPlayer player;
    player.Start(HapticPattern::For(HapticTypes::Failure), 10.0); // pulses at 0, 90 and 180 ms
    // Due hands out a pulse once the clock reaches its start and does not repeat it: the one at 0
    // ms comes now, nothing is new at 10.05, and the one at 90 ms comes at 10.09.
    EXPECT_EQ(player.Due(10.0).size(), 1u);
    EXPECT_TRUE(player.Due(10.05).empty());
    EXPECT_EQ(player.Due(10.09).size(), 1u);
    EXPECT_TRUE(player.Busy());
    player.Start(HapticPattern::For(HapticTypes::LightImpact), 10.1);
    // Failure's third pulse would have been due at 10.18, well before this call, so getting a
    // single pulse shows that Start discarded what was left.
    const std::vector<HapticPulse> due = player.Due(10.5);
    ASSERT_EQ(due.size(), 1u) << "Failure's last knock was dropped";
    EXPECT_FLOAT_EQ(due[0].strength, HapticPattern::For(HapticTypes::LightImpact)[0].strength);
    EXPECT_FALSE(player.Busy());
}

// The sequence is a list of lengths in milliseconds that begins with an on time. A pulse that
// starts late therefore needs a leading 0, and a gap runs from the end of one pulse to the start
// of the next: 110 - 25 = 85.
TEST(HapticsTest, BrowserVibrationSequenceAlternatesOnAndOffAndJoinsOverlappingPulses) {
    struct Case {
        const char* what;
        std::vector<HapticPulse> pulses;
        std::vector<int> sequence;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one pulse", {{1.f, 0, 40}}, {40}},
        {"two with a gap", {{0.5f, 0, 25}, {1.f, 110, 40}}, {25, 85, 40}},
        {"a late first pulse waits first", {{1.f, 30, 20}}, {0, 30, 20}},
        {"an overlapping pulse extends the one before", {{1.f, 0, 50}, {1.f, 30, 40}}, {70}},
        {"a pulse inside the one before adds nothing",
         {{1.f, 0, 50}, {1.f, 10, 10}, {1.f, 80, 5}},
         {50, 30, 5}},
        {"touching pulses are one", {{1.f, 0, 20}, {1.f, 20, 20}}, {40}},
        {"empty pulses are skipped", {{1.f, 0, 0}, {1.f, 10, 10}}, {0, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HapticPattern::VibrationSequence(c.pulses), c.sequence) << c.what;
    // The failure knock as a browser plays it.
    const std::vector<int> failure =
        HapticPattern::VibrationSequence(HapticPattern::For(HapticTypes::Failure));
    // Each off time brings the next knock to its start: 35 + 55 = 90, and another 90 makes 180.
    EXPECT_EQ(failure, (std::vector<int>{35, 55, 35, 55, 60}));
}

TEST(HapticsTest, OnlyTheDevicesOwnVibratorIsChosenNeverAController) {
    using C = SdlHapticsDevice::Candidate;
    struct Case {
        const char* name;
        // In each candidate the first flag marks a controller and the second says whether it can
        // rumble; an expected -1 means that none is chosen.
        std::vector<C> candidates;
        int expected;
    };
    const Case cases[] = {
        {"nothing", {}, -1},
        {"only a gamepad", {{0, "Pad", true, true}}, -1},
        {"gamepad listed first", {{0, "Pad", true, true}, {1, "Vibrator", false, true}}, 1},
        {"vibrator that cannot rumble", {{0, "Odd", false, false}}, -1},
        {"plain vibrator", {{0, "Vibrator", false, true}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlHapticsDevice::ChooseVibrator(c.candidates), c.expected) << c.name;
}

TEST(HapticsTest, SdlDeviceWithoutAVibratorIgnoresRequests) {
    // The test machine has no vibrator of its own; whatever controllers it has must not be taken.
    SdlHapticsDevice device;
    if (device.HasVibrator())
        GTEST_SKIP() << "this machine has a vibrator: " << device.VibratorName();
    // Playing and updating must simply return when there is no vibrator, and must not take hold of
    // a device along the way.
    device.Play(HapticRequest::Typed(HapticTypes::HeavyImpact));
    device.Update(1.0);
    EXPECT_TRUE(device.VibratorName().empty());
}

} // namespace
} // namespace engine
