/*
 * Checks what slows, stops or measures time: the time scale manager with its blend, pauses and
 * holds, the cooldown, the delayed calls and the freeze routine. The tests step a world in frames
 * of a sixtieth of a second unless they set another rate, or set the game clock directly where an
 * exact moment matters. Game time shrinks with the time scale, while real time goes on, and the
 * play clock lies between them: it ignores slow motion but stands still in a pause. Expected
 * values are therefore mostly frame numbers worked out from seconds.
 */
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/platform/TestWorld.h"
#include "src/core/Cooldown.h"
#include "src/core/CoroutineProcessorsCollection.h"
#include "src/core/PlayRealtimeWait.h"
#include "src/core/TimeController.h"
#include "src/core/TimeScaleManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace arcade;

namespace {

// Runs routines on behalf of a test.
class Host : public Component {};

TEST(TimeScaleManager, EasesTheTimeScaleByAFractionPerFrameAndScalesThePhysicsStep) {
    TestWorld world;
    // Set before the manager is added, because it takes the physics step at its creation as the
    // base it later scales.
    world.GetTime().fixedDeltaTime = 0.02f;
    auto& manager = world.Add<TimeScaleManager>();
    manager.TimeScale = 0.2f;
    manager.LerpTime = 0.1f;
    world.GetTime().fixedDeltaTime = 0.5f; // only the step at creation counts

    world.Step(1);
    // One frame covers a tenth of the way from 1 to 0.2: 1 - 0.8 * 0.1 = 0.92.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.92f);
    for (int n = 2; n <= 40; ++n) {
        world.Step(1);
        // The distance to the target shrinks to nine tenths in each frame, so after n frames 0.8 *
        // 0.9^n of it is left: 0.848 after two frames and about 0.212 after forty.
        const float expected = 0.2f + 0.8f * std::pow(0.9f, static_cast<float>(n));
        ASSERT_NEAR(Time::timeScale(), expected, 1e-5f) << "frame " << n;
        ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f * Time::timeScale()) << "frame " << n;
    }
    EXPECT_GT(Time::timeScale(), 0.2f) << "approached, never reached";
}

TEST(TimeScaleManager, APauseHoldsTimeStillAndGivesTheSlowMotionBack) {
    TestWorld world;
    world.GetTime().fixedDeltaTime = 0.02f;
    auto& manager = world.Add<TimeScaleManager>();
    manager.TimeScale = 0.3f;
    manager.LerpTime = 1.f;
    world.Step(1);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.3f);

    manager.SetPaused(true);
    manager.TimeScale = 1.f; // the slow motion ends while paused
    const float time = Time::time();
    for (int i = 0; i < 30; ++i) {
        world.Step(1);
        ASSERT_EQ(Time::timeScale(), 0.f) << "frame " << i;
        ASSERT_EQ(Time::fixedDeltaTime(), 0.f) << "frame " << i;
    }
    // Compared exactly, because a frame at scale 0 must add nothing to the game clock.
    EXPECT_EQ(Time::time(), time);
    EXPECT_TRUE(manager.IsPaused());

    manager.SetPaused(false);
    // Ending the pause gives back the scale at once and without a frame. The new target of 1 only
    // counts from the next step on, when the blend runs again.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f) << "back where the pause found it";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f * 0.3f);
    world.Step(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "and the blend goes on";
}

TEST(TimeScaleManager, ThePlayClockAndItsWaitsStandStillThroughAPauseOnly) {
    struct Case {
        const char* name;
        int pauseFrom, pauseTo; // frames; equal for no pause
        bool leaveByRestoring;  // the level left from the pause
        float timeScale;
        int frame; // the frame a 1 s wait of play ends in; 60 frames are one real second
    };
    // The wait of one second takes 60 frames and is lengthened by the pause alone: a pause from 20
    // to 110 lasts 90 frames and moves the end to 150. Slow motion at 0.3 leaves it at 60.
    const Case cases[] = {
        {"no pause", 0, 0, false, 1.f, 60},
        {"no pause, slow motion", 0, 0, false, 0.3f, 60},
        {"a pause of 90 frames", 20, 110, false, 1.f, 150},
        {"a pause ended by leaving the level", 20, 50, true, 1.f, 90},
        {"a pause of 30 frames early on", 10, 40, false, 1.f, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& manager = world.Add<TimeScaleManager>();
        manager.TimeScale = c.timeScale;
        manager.LerpTime = 1.f;
        auto& host = world.Add<Host>();
        std::vector<int> calls;
        // A coroutine made from a lambda refers to the lambda's captures and does not copy them,
        // so the lambda is kept in a named variable that lives as long as the routine may run.
        const auto play = [&]() -> Routine {
            co_await PlayRealtimeWait::For(1.f);
            calls.push_back(Time::frameCount());
        };
        const int start = Time::frameCount();
        host.StartRoutine(play());
        // Only differences from this reading are checked, so it does not matter where the clock
        // stands when a case begins.
        const double clockAtStart = TimeScaleManager::PlayRealtime();
        double clockAtPause = 0.0;
        for (int frame = 1; frame <= 300; ++frame) {
            // The pause is set before the frame is stepped, so the frames from pauseFrom up to but
            // not including pauseTo are the paused ones.
            if (frame == c.pauseFrom && c.pauseFrom != c.pauseTo) {
                manager.SetPaused(true);
                clockAtPause = TimeScaleManager::PlayRealtime();
            }
            if (frame == c.pauseTo && c.pauseFrom != c.pauseTo) {
                EXPECT_DOUBLE_EQ(TimeScaleManager::PlayRealtime(), clockAtPause) << "the clock stood still";
                EXPECT_EQ(TimeScaleManager::PlayUnscaledDeltaTime(), 0.f);
                // Restoring the normal speed has to end the pause as well, or the clock would stay
                // still and the wait would never end.
                if (c.leaveByRestoring)
                    manager.RestoreNormalSpeed();
                else
                    manager.SetPaused(false);
            }
            world.Step(1);
        }
        ASSERT_EQ(calls.size(), 1u) << "exactly once";
        // One frame of tolerance, since the sum of the frame times may fall just short of the full
        // second.
        EXPECT_NEAR(calls[0] - start, c.frame, 1);
        const int paused = c.pauseTo - c.pauseFrom;
        // Of the 300 frames only the unpaused ones count: with a pause of 90 frames the clock
        // gains 210 / 60 = 3.5 seconds.
        EXPECT_NEAR(TimeScaleManager::PlayRealtime() - clockAtStart, (300 - paused) / 60.0, 1.0 / 60.0);
    }
}

TEST(TimeScaleManager, TheBlendFactorIsClampedToHoldOrJump) {
    struct Case {
        float lerpTime;
        float after; // the engine's time scale after one frame, from 1 toward 0.2
    };
    // A factor of 0.5 goes halfway from 1 to 0.2 and gives 0.6. Factors below 0 act as 0 and hold
    // the scale; factors above 1 act as 1. Unclamped, a factor of 3 would overshoot to 1 - 0.8 * 3
    // = -1.4.
    const Case cases[] = {{0.f, 1.f}, {-2.f, 1.f}, {1.f, 0.2f}, {3.f, 0.2f}, {0.5f, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lerpTime);
        TestWorld world;
        auto& manager = world.Add<TimeScaleManager>();
        manager.TimeScale = 0.2f;
        manager.LerpTime = c.lerpTime;
        world.Step(1);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.after);
        world.Step(5);
        // Tests the expected constant and not a measured value, so the exact comparison is sound.
        // It leaves out the 0.5 case, which goes on easing after the first frame.
        if (c.after == 1.f || c.after == 0.2f) { // held or reached: it stays
            EXPECT_FLOAT_EQ(Time::timeScale(), c.after);
        }
    }
}

// The engine's time scale over `frames` frames, with a hold asked for before frame `holdAt` (or none).
std::vector<float> ScalesWithHold(int frames, int holdAt, float holdScale, float holdSeconds) {
    TestWorld world;
    world.GetTime().fixedDeltaTime = 0.02f;
    auto& manager = world.Add<TimeScaleManager>();
    manager.TimeScale = 0.3f;
    manager.LerpTime = 0.1f;
    std::vector<float> scales;
    for (int frame = 0; frame < frames; ++frame) {
        // Asked for before the step, so the frame with this index is already held. A holdAt of -1
        // matches no frame and gives the plain run.
        if (frame == holdAt)
            manager.Hold(holdScale, holdSeconds);
        world.Step(1);
        scales.push_back(Time::timeScale());
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f * Time::timeScale()) << "frame " << frame;
    }
    return scales;
}

TEST(TimeScaleManager, AHoldStopsTimeForItsRealSecondsAndComesBackToTheBlendItInterrupted) {
    const std::vector<float> plain = ScalesWithHold(60, -1, 0.f, 0.f);
    // 0.09 s at 60 frames a second: six frames held, from the frame of the request on.
    const std::vector<float> held = ScalesWithHold(60, 20, 0.05f, 0.09f);
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        // The blend goes on beneath the hold. Frame 26 must read 0.3 + 0.7 * 0.9^27, about 0.341,
        // as in the plain run; a blend frozen during the hold would come back at about 0.377.
        if (frame >= 20 && frame < 26)
            EXPECT_FLOAT_EQ(held[frame], 0.05f);
        else
            EXPECT_NEAR(held[frame], plain[frame], 1e-6f) << "the slow motion goes on as if never held";
    }
}

TEST(TimeScaleManager, HoldsOverlapToTheLowerScaleAndTheLaterEndAndBadHoldsAreIgnored) {
    TestWorld world;
    auto& manager = world.Add<TimeScaleManager>();
    manager.TimeScale = 0.3f;
    manager.LerpTime = 1.f;
    world.Step(1);
    // 0.05 seconds are three frames, so this hold is still running when the next two are asked
    // for.
    manager.Hold(0.1f, 0.05f);
    world.Step(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    manager.Hold(0.05f, 0.2f); // lower and longer: both win
    manager.Hold(0.5f, 0.01f); // higher and shorter: changes nothing
    world.Step(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    // The second hold of 0.2 seconds lasts twelve frames and this is the eleventh, so it is still
    // on. The four frames stepped further down pass its end.
    world.Step(10);
    EXPECT_TRUE(manager.IsHolding());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    world.Step(4);
    EXPECT_FALSE(manager.IsHolding());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);

    // A scale of 0, a negative scale and a duration of 0 are each refused, and the time scale
    // stays at the target of 0.3.
    for (const auto& [scale, seconds] : {std::pair{0.f, 0.1f}, std::pair{-1.f, 0.1f}, std::pair{0.1f, 0.f}}) {
        manager.Hold(scale, seconds);
        world.Step(1);
        EXPECT_FALSE(manager.IsHolding()) << scale << " for " << seconds;
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f) << "a stop at 0 would stop the physics for good";
    }
}

TEST(Cooldown, RunsOnGameTimeFromItsLastReset) {
    TestWorld world;
    // The clock is set by hand and no frames are stepped, so the moment of finishing can be tested
    // without rounding from summed frame times.
    TimeState& time = world.GetTime();
    Cooldown cooldown(2.f, 99.f);
    EXPECT_FLOAT_EQ(cooldown.ResetTime_(), 0.f) << "the initial time sets nothing";
    EXPECT_FALSE(cooldown.Finished());

    time.time = 10.0;
    EXPECT_TRUE(cooldown.Finished()) << "a new cooldown counts from game time 0";
    cooldown.Reset();
    // Reset at 10 with a length of 2, so the limit is 12.0 and reaching it exactly already counts
    // as finished.
    const std::pair<double, bool> checks[] = {
        {10.0, false}, {11.5, false}, {11.999, false}, {12.0, true}, {13.0, true}};
    for (const auto& [at, finished] : checks) {
        time.time = at;
        EXPECT_EQ(cooldown.Finished(), finished) << at;
    }
    time.time = 11.5;
    EXPECT_FLOAT_EQ(cooldown.GetTimeLeft(), 0.5f);
    time.time = 13.0;
    EXPECT_FLOAT_EQ(cooldown.GetTimeLeft(), -1.f) << "negative once run out";

    time.time = 20.0;
    // Reset with an argument replaces the length as well as restarting the count.
    cooldown.Reset(4.f);
    EXPECT_FLOAT_EQ(cooldown.TargetElapsedTime(), 4.f);
    EXPECT_FLOAT_EQ(cooldown.ResetTime_(), 20.f);
    // Finish ends the cooldown without time passing: the clock is still at 20, and the time left
    // is exactly 0 and not negative.
    cooldown.Finish();
    EXPECT_TRUE(cooldown.Finished());
    EXPECT_FLOAT_EQ(cooldown.GetTimeLeft(), 0.f);
}

TEST(Cooldown, FinishesInTheFrameItsTargetIsReachedAtTheUsualFrameRates) {
    for (const int fps : {30, 60, 120}) {
        SCOPED_TRACE(fps);
        TestWorld world;
        Time::SetTargetFrameRate(fps);
        Cooldown cooldown(0.1f);
        // Long enough that a float clock has lost part of a frame.
        for (int i = 0; i < 200; ++i) {
            cooldown.Reset();
            // 0.1 seconds are fps / 10 frames: 3, 6 or 12. All but the last are stepped here, and
            // the single step below must then finish it.
            world.Step(fps / 10 - 1);
            ASSERT_FALSE(cooldown.Finished()) << "a frame early, at game time " << Time::time();
            world.Step(1);
            ASSERT_TRUE(cooldown.Finished()) << "at game time " << Time::time();
        }
    }
}

TEST(Cooldown, RunsSlowerInSlowMotion) {
    TestWorld world;
    Cooldown cooldown(1.f);
    cooldown.Reset();
    world.GetTime().timeScale = 0.5f;
    world.Step(60); // one real second
    EXPECT_FALSE(cooldown.Finished());
    EXPECT_NEAR(cooldown.GetElapsedTime(), 0.5f, 1e-4f);
    // 121 frames at half speed are about 1.008 seconds of game time. The one frame above 120 keeps
    // rounding from deciding the result.
    world.Step(61);
    EXPECT_TRUE(cooldown.Finished());
}

// Overrides reach the operations built on them.
class ScaledCooldown : public Cooldown {
public:
    using Cooldown::Cooldown;
    using Cooldown::Reset;
    int resets = 0;
    // Overriding Reset() hides the base's version that takes a length, so the using-declaration
    // above is needed for Reset(4.f) to compile on this type.
    void Reset() override {
        ++resets;
        Cooldown::Reset();
    }
    float GetElapsedTime() const override { return 2.f * Cooldown::GetElapsedTime(); }
};

TEST(Cooldown, ResetWithALengthAndTimeLeftGoThroughTheOverridableOperations) {
    TestWorld world;
    ScaledCooldown cooldown(3.f);
    cooldown.Reset(4.f);
    EXPECT_EQ(cooldown.resets, 1);
    world.GetTime().time = 1.0;
    // The doubled elapsed time is used: 4 - 2 * 1 = 2. Had the base read its own elapsed time, the
    // result would be 3.
    EXPECT_FLOAT_EQ(cooldown.GetTimeLeft(), 2.f);
}

TEST(Cooldown, ItsLengthIsTheOneReflectedField) {
    Cooldown cooldown(1.5f);
    // Comparing the whole object rules out further fields and fixes the key as it is spelt, since
    // saved data depends on it. 1.5 is exact as a float and as a double, so the comparison needs
    // no tolerance.
    EXPECT_EQ(FieldsOf(cooldown).Save(), nlohmann::json({{"TagetElapsedTime", 1.5}}));
}

TEST(DelayedCalls, GameTimeWaitsStretchInSlowMotionRealTimeWaitsDoNot) {
    struct Case {
        const char* name;
        float timeScale;
        bool realtime;
        int frame; // the frame the action runs in; 60 frames are one real second
    };
    // Half a second of game time at scale 0.5 takes a full real second, hence frame 60. At scale 0
    // a game-time wait would never end, while the real-time one still ends at frame 30.
    const Case cases[] = {
        {"game time at scale 1", 1.f, false, 30},
        {"game time at scale 0.5", 0.5f, false, 60},
        {"real time at scale 0.5", 0.5f, true, 30},
        {"real time at scale 0", 0.f, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.GetTime().timeScale = c.timeScale;
        auto& host = world.Add<Host>();
        std::vector<int> calls;
        auto action = [&] { calls.push_back(Time::frameCount()); };
        host.StartRoutine(c.realtime ? CoroutineProcessorsCollection::InvokeAfterRealtime(0.5f, action)
                                     : CoroutineProcessorsCollection::InvokeAfter(0.5f, action));
        // Far more frames than the longest wait needs, so an action that ran again would show in
        // the count.
        world.Step(200);
        ASSERT_EQ(calls.size(), 1u) << "exactly once";
        EXPECT_NEAR(calls[0], c.frame, 1);
    }
}

TEST(DelayedCalls, AnActionNeverRunsWhenItsHostStopsFirst) {
    struct Case {
        const char* name;
        void (*stop)(TestWorld&, Host&);
    };
    const Case cases[] = {
        {"disabled", [](TestWorld&, Host& h) { h.SetEnabled(false); }},
        {"deactivated", [](TestWorld&, Host& h) { h.Owner().SetActive(false); }},
        {"destroyed", [](TestWorld& w, Host& h) { w.Destroy(&h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& host = world.Add<Host>();
        const Ref<Host> hostRef(&host);
        int calls = 0;
        // The wait lasts six frames and the host is stopped after three, so the action is still
        // due at that point.
        host.StartRoutine(CoroutineProcessorsCollection::InvokeAfter(0.1f, [&] { ++calls; }));
        world.Step(3);
        c.stop(world, host);
        world.Step(30);
        // Null in the destroyed case, which leaves nothing to switch on again. Otherwise both
        // switches are set, whichever of them the case turned off.
        if (hostRef) { // enabling again does not restart it
            hostRef->SetEnabled(true);
            hostRef->Owner().SetActive(true);
        }
        world.Step(30);
        EXPECT_EQ(calls, 0);
    }
}

TEST(DelayedCalls, EngineAndPolledWaitsCallOnceInTheFrameTheWaitEnds) {
    TestWorld world;
    // Shorter than a frame of a sixtieth of a second, so the wait for a physics step can end in
    // the first frame.
    world.GetTime().fixedDeltaTime = 0.01f; // a physics step in every frame
    auto& host = world.Add<Host>();
    std::vector<std::string> calls;
    auto note = [&](const char* what) {
        return
            [&calls, what] { calls.push_back(std::string(what) + "@" + std::to_string(Time::frameCount())); };
    };
    bool open = false;
    host.StartRoutine(CoroutineProcessorsCollection::InvokeAfter(NextFrame{}, note("next")));
    host.StartRoutine(CoroutineProcessorsCollection::InvokeAfter(WaitForPhysicsStep{}, note("physics")));
    host.StartRoutine(
        CoroutineProcessorsCollection::InvokeAfter(WaitUntil{[&] { return open; }}, note("until")));
    EXPECT_TRUE(calls.empty()) << "nothing runs inside the start";
    world.Step(3);
    open = true;
    world.Step(3);
    // The physics wait was started second but ends first, because its phase comes earlier in the
    // frame. The condition became true after frame 3, so the next poll sees it in frame 4.
    EXPECT_EQ(calls, (std::vector<std::string>{"physics@1", "next@1", "until@4"}));
}

TEST(TimeController, HoldsTheTimeScaleForFramesOrRealSecondsThenRestoresOne) {
    TestWorld world;
    auto& host = world.Add<Host>();
    // The type of the second argument chooses the unit: an int counts frames, a float counts real
    // seconds. Writing 3.f here would freeze for three seconds.
    host.StartRoutine(TimeController::TimeFreezeProcess(0.f, 3));
    // The scale is set inside StartRoutine, before any frame has run.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    world.Step(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    world.Step(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);

    host.StartRoutine(TimeController::TimeFreezeProcess(0.25f, 0));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "no frames: set and restored in the same step";

    host.StartRoutine(TimeController::TimeFreezeProcess(0.1f, 0.5f));
    // Half a second is 30 frames. The checks lie at 29 and 31 so that a rounding difference of one
    // frame does not matter.
    world.Step(29);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    world.Step(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "half a second of real time, whatever the scale";
}

} // namespace
