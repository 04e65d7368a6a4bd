/*
 * Follows tweens through their life: playing, pausing, replaying, looping, completing, being
 * killed and losing their target. Tweens are created by static calls, advance when the fixture's
 * world is stepped at 60 frames per second, and write through callbacks into locals of the test.
 * Whether a completed tween can be used again depends on auto-kill, which is on unless a test
 * turns it off. Durations are chosen to end on whole frames, so most checks count frames instead
 * of measuring time.
 */
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
protected:
    TestWorld world_; // 60 frames per second
};

// A count-up as a score label uses it: one reusable integer tween whose ends change.
TEST_F(TweenTest, PauseRestartAndReplayWithChangedStartAndEnd) {
    int shown = 3;
    // 0.3 s are 18 frames for six steps, so each number stays for about three frames.
    auto tween = Tweens::To<int>(shown, 9, 0.3f, [&](const int& v) { shown = v; });
    tween->SetEase(Ease::Linear).SetAutoKill(false);

    std::vector<int> seen;
    for (int frame = 0; frame < 18; ++frame) {
        world_.Step(1);
        // Keeps a number only when it changes, so the repeats collapse and a skipped number would
        // leave a gap.
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 7, 8, 9})) << "every number on the way";
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_TRUE(tween->IsActive()) << "auto-kill is off";

    // The count goes on from the number on display, which is 9. A completed tween needs Play() to
    // run again.
    tween->ChangeValues(shown, 20, 0.5f);
    tween->Play();
    // Halfway lies 14.5, which is shown as 15, so the integer is rounded and not cut off.
    world_.Step(15);
    EXPECT_EQ(shown, 15) << "half of 9 -> 20 over the new duration";

    tween->Pause();
    world_.Step(30);
    EXPECT_EQ(shown, 15) << "paused";
    EXPECT_FALSE(tween->IsPlaying());
    tween->Play();
    world_.Step(15);
    EXPECT_EQ(shown, 20);

    // Goes back to the start set by ChangeValues, 9, and not to the 3 the tween was made with.
    tween->Restart();
    EXPECT_EQ(shown, 9) << "restart writes the start at once";
    world_.Step(15);
    EXPECT_EQ(shown, 15) << "and takes the whole duration again";
    world_.Step(15);
    EXPECT_EQ(shown, 20);

    // Changes the end and keeps the start at 9. The 30 frames after it would finish a running
    // tween, so a value of 9 shows that it stands still.
    tween->ChangeEndValue(12);
    world_.Step(30);
    EXPECT_EQ(shown, 9) << "a completed tween waits at its new start until played";
    tween->Play();
    world_.Step(30);
    EXPECT_EQ(shown, 12);
}

TEST_F(TweenTest, AnAutoKilledTweenCannotBeReplayed) {
    float value = 0.f;
    auto tween = Tweens::To<float>(0.f, 1.f, 0.25f, [&](const float& v) { value = v; });
    world_.Step(15);
    EXPECT_EQ(value, 1.f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(world_.Service<TweenSystem>().ActiveCount(), 0u);
    // A marker the tween would overwrite: Restart() would write 0 at once, and playing would move
    // the value on from there.
    value = 0.5f;
    tween->Restart();
    tween->Play();
    world_.Step(5);
    EXPECT_EQ(value, 0.5f);
}

TEST_F(TweenTest, ScaledTimeByDefaultUnscaledOnRequest) {
    float scaled = 0.f, unscaled = 0.f;
    auto a = Tweens::To<float>(0.f, 1.f, 1.f, [&](const float& v) { scaled = v; });
    auto b = Tweens::To<float>(0.f, 1.f, 1.f, [&](const float& v) { unscaled = v; });
    a->SetEase(Ease::Linear);
    b->SetEase(Ease::Linear).SetUnscaled(true);
    // 60 frames now advance scaled time by 0.5 s and unscaled time by 1 s.
    Time::SetTimeScale(0.5f);
    world_.Step(60);
    EXPECT_NEAR(scaled, 0.5f, 1e-4f);
    EXPECT_EQ(unscaled, 1.f);
    EXPECT_TRUE(b->IsComplete());

    Time::SetTimeScale(0.f);
    world_.Step(30);
    EXPECT_NEAR(scaled, 0.5f, 1e-4f) << "scaled tweens stand still at time scale 0";
}

TEST_F(TweenTest, CompletionRunsOnceInTheAdvancePhaseAfterAllCycles) {
    struct Case {
        int loops;
        LoopType type;
        // A yoyo with an even number of cycles ends where it began, at 0. With an odd number it
        // ends at 1.
        float endValue;
        // 15 frames per cycle times the number of loops.
        int framesToComplete; // at 0.25 s a cycle
    };
    const Case cases[] = {
        {1, LoopType::Restart, 1.f, 15},
        {3, LoopType::Restart, 1.f, 45},
        {2, LoopType::Yoyo, 0.f, 30},
        {3, LoopType::Yoyo, 1.f, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        float value = -1.f;
        std::vector<int> completions;
        auto tween = Tweens::To<float>(0.f, 1.f, 0.25f, [&](const float& v) { value = v; });
        tween->SetLoops(c.loops, c.type).SetEase(Ease::Linear);
        tween->OnComplete([&] { completions.push_back(Time::frameCount()); });
        // Pushes a fixed mark, so the recorded list shows that this callback ran after the first
        // one.
        tween->OnComplete([&] { completions.push_back(-1); });
        const int start = Time::frameCount();
        // Stops one frame short of the end, where nothing may have completed yet.
        world_.Step(c.framesToComplete - 1);
        EXPECT_TRUE(completions.empty());
        // Runs well past the end, so a second completion would add to the list. The recorded frame
        // number must be that of the frame in which the last cycle ended.
        world_.Step(c.framesToComplete + 10);
        EXPECT_EQ(completions, (std::vector<int>{start + c.framesToComplete, -1}))
            << "once, callbacks in order";
        EXPECT_EQ(value, c.endValue);
    }

    float swing = 0.f;
    auto forever = Tweens::To<float>(0.f, 1.f, 0.25f, [&](const float& v) { swing = v; });
    forever->SetLoops(Tweener::kInfiniteLoops, LoopType::Yoyo).SetEase(Ease::Linear);
    bool completed = false;
    forever->OnComplete([&] { completed = true; });
    // 112 frames: seven cycles of 15 end at 1, then 7 of the 15 frames back down leave about
    // 0.533.
    world_.Step(15 * 7 + 7); // seven whole cycles and a bit more than half
    EXPECT_FALSE(completed);
    EXPECT_NEAR(swing, 1.f - 7.f / 15.f, 1e-4f) << "the eighth cycle runs backwards";
}

TEST_F(TweenTest, ACompletionCanReuseItsTweenAndStartOthers) {
    int count = 0;
    float value = 0.f;
    auto tween = Tweens::To<float>(0.f, 1.f, 0.1f, [&](const float& v) { value = v; });
    // Restarts the tween from inside its own completion, so it completes three times. This works
    // because auto-kill is off.
    tween->SetAutoKill(false).OnComplete([&] {
        if (++count < 3)
            tween->Restart();
    });
    float chained = 0.f;
    // Runs after the callback above in the same completion, so it sees the raised count. Only the
    // third completion starts the new tween.
    tween->OnComplete([&] {
        if (count == 3)
            Tweens::To<float>(0.f, 5.f, 0.1f, [&](const float& v) { chained = v; });
    });
    // Three runs of 6 frames and the chained one fit easily into 60 frames.
    world_.Step(60);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(chained, 5.f);
    // With auto-kill off the tween stays with the system after it completes, so it is killed
    // before the count is checked.
    tween->Kill();
    world_.Step(1);
    EXPECT_EQ(world_.Service<TweenSystem>().ActiveCount(), 0u);
}

TEST_F(TweenTest, MoveIsLocalAndATweenWhoseTargetIsDestroyedStopsSilently) {
    SceneObject& parent = world_.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({100, 0, 0});
    SceneObject& label = world_.CreateObject("Label", &parent);
    label.GetTransform().SetLocalPosition({1, 2, 3});
    // The target is a local position. With the parent at x = 100 the label's world x is 101, while
    // its local y goes from 2 to 4 and is 3 halfway.
    auto move = Tweens::Move(label.GetTransform(), {1, 4, 3}, 1.f);
    move->SetEase(Ease::Linear);
    bool completed = false;
    move->OnComplete([&] { completed = true; });
    world_.Step(30);
    EXPECT_NEAR(label.GetTransform().LocalPosition().y, 3.f, 1e-4f);
    EXPECT_NEAR(label.GetTransform().Position().x, 101.f, 1e-4f);

    // Takes the label, its child, along. The tween ends without its completion callback, which
    // would otherwise run during the 60 frames below.
    world_.Destroy(&parent);
    world_.Step(1);
    EXPECT_FALSE(move->IsActive());
    world_.Step(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(world_.Service<TweenSystem>().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetCanCompleteFirst) {
    SceneObject& o = world_.CreateObject("Box");
    auto scale = Tweens::Scale(o.GetTransform(), {2, 2, 2}, 1.f);
    auto rotate = Tweens::Rotate(o.GetTransform(), {0, 0, 270}, 1.f);
    bool completed = false;
    scale->OnComplete([&] { completed = true; });
    world_.Step(10);
    // Both tweens have run 10 of their 60 frames. With true they jump to their end values and
    // complete before they are dropped, and the number of tweens killed is returned.
    EXPECT_EQ(Tweens::Kill(o.GetTransform(), true), 2);
    EXPECT_TRUE(completed);
    EXPECT_EQ(o.GetTransform().LocalScale(), glm::vec3(2.f));
    EXPECT_NEAR(o.GetTransform().LocalEulerAngles().z, 270.f, 1e-3f) << "Euler tweens turn past 180";
    EXPECT_FALSE(rotate->IsActive());
}

// More vibrato gives more swings. Elasticity sets how far a swing goes back past the start; at 0
// it does not pass it.
struct PunchCase {
    int vibrato;
    float elasticity;
};

TEST_F(TweenTest, PunchScaleSwingsAndEndsExactlyWhereItStarted) {
    const PunchCase cases[] = {{10, 1.f}, {3, 1.f}, {10, 0.f}, {1, 0.5f}};
    for (const PunchCase& c : cases) {
        SCOPED_TRACE(c.vibrato);
        SCOPED_TRACE(c.elasticity);
        SceneObject& o = world_.CreateObject("Label");
        // Fractions that floats cannot hold exactly, so a start rebuilt by adding and subtracting
        // offsets could miss the exact comparison at the end.
        const glm::vec3 origin(1.3f, 0.7f, 1.f);
        o.GetTransform().SetLocalScale(origin);
        auto punch = Tweens::PunchScale(o.GetTransform(), glm::vec3(0.4f), 0.7f, c.vibrato, c.elasticity);
        punch->SetEase(Ease::Linear);
        float highest = 0.f, lowest = 0.f;
        // The least number of turns expected is 9 for {10, 1}, 2 for {3, 1}, 5 for {10, 0} and 0
        // for {1, 0.5}.
        int turns = 0;
        float previous = 0.f, previousDelta = 0.f;
        // 42 frames are the 0.7 s of the punch.
        for (int frame = 0; frame < 42; ++frame) {
            world_.Step(1);
            const float offset = o.GetTransform().LocalScale().x - origin.x;
            highest = std::max(highest, offset);
            lowest = std::min(lowest, offset);
            const float delta = offset - previous;
            // A change of direction gives two successive differences opposite signs and so a
            // negative product. The first frame cannot count, because previousDelta is still 0.
            if (delta * previousDelta < 0.f)
                ++turns;
            previous = offset;
            previousDelta = delta;
        }
        EXPECT_TRUE(punch->IsComplete());
        EXPECT_EQ(o.GetTransform().LocalScale(), origin) << "exactly, not nearly";
        EXPECT_GT(highest, 0.4f * 0.3f) << "it punched outward";
        EXPECT_LE(highest, 0.4f);
        if (c.elasticity == 0.f || c.vibrato == 1)
            EXPECT_EQ(lowest, 0.f) << "no swing back past the start";
        else
            EXPECT_LT(lowest, -0.4f * 0.2f * c.elasticity);
        // Swings back past the start turn twice as often as swings that only go outward.
        EXPECT_GE(turns, c.elasticity > 0.f ? c.vibrato - 1 : c.vibrato / 2) << "about one turn per swing";
        world_.Destroy(&o);
        world_.Step(1);
    }
}

} // namespace
} // namespace engine
