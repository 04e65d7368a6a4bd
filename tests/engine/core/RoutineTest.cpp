/*
 * Pins down when routines resume, in what order, and how they end. Test routines write lines into
 * a Trace, stamped with the frame number and, where it matters, the phase that Host's handlers
 * last set; a test starts routines on a Host, advances a TestWorld with Step and compares the
 * lines with an exact list. Starting runs a routine at once up to its first wait, so notes can
 * appear before a Step. Guard locals show the moment a coroutine frame is destroyed. The trace
 * must outlive the world, because routines and guards hold references to it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/TestWorld.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// What routines did, as "what@frame" (or "what@frame:phase" where the phase matters).
struct Trace {
    Lines lines;
    // Nothing sets this back by itself: after a frame it stays at late until the next handler
    // runs, so a test that wants to see outside again has to assign it.
    std::string phase = "outside";

    void Note(const std::string& what) { lines.push_back(what + "@" + std::to_string(Time::frameCount())); }
    void NoteWithPhase(const std::string& what) {
        lines.push_back(what + "@" + std::to_string(Time::frameCount()) + ":" + phase);
    }
    // Leaves the list empty, so each comparison covers what was noted since the one before.
    Lines Take() { return std::exchange(lines, {}); }
};

// Tells the trace which phase of the frame is running; optional actions run inside its handlers.
class Host : public Component {
public:
    Trace* trace = nullptr;
    // Incremented before onPhysicsStep is called, so the action sees the number of the step it
    // runs in, the first being 1.
    int physicsSteps = 0;
    std::function<void(Host&)> onPhysicsStep;
    std::function<void(Host&)> onUpdate;

    void OnPhysicsStep() override {
        ++physicsSteps;
        SetPhase("physics");
        if (onPhysicsStep)
            onPhysicsStep(*this);
    }
    void OnUpdate() override {
        // The phase is set before the action so that whatever the action starts is noted under the
        // right phase. Waits that end after OnUpdate also read as update, since OnLateUpdate has
        // not run yet.
        SetPhase("update");
        if (onUpdate)
            onUpdate(*this);
    }
    void OnLateUpdate() override { SetPhase("late"); }

private:
    void SetPhase(const char* phase) {
        if (trace)
            trace->phase = phase;
    }
};

// Notes when the frame it lives in is destroyed.
struct Guard {
    // A local of this type in a coroutine dies when the body is left or the suspended frame is
    // destroyed, so its line marks a normal end as well as a stop.
    Trace& trace;
    std::string what;
    ~Guard() { trace.Note(what); }
};

// Done from a given frame on.
class FramePolledWait : public PolledWait {
public:
    explicit FramePolledWait(int frame) : frame_(frame) {}
    // With a frame already past, such as 0, this is true from the first poll on.
    bool IsDone() const override { return Time::frameCount() >= frame_; }

private:
    int frame_;
};

class ThrowingPolledWait : public PolledWait {
public:
    bool IsDone() const override { throw std::runtime_error("bow string snapped"); }
};

// The wait and the text are taken by value so that they live in the coroutine frame across the
// suspension; the trace is a reference and must live longer than the routine. The wait is used
// once, so it can be moved from.
template <class W> Routine NoteAfter(Trace& t, std::string what, W wait) {
    co_await std::move(wait);
    t.NoteWithPhase(what);
}

template <class W> Routine NoteAfterEach(Trace& t, std::string what, W wait, int times = 1000) {
    for (int i = 0; i < times; ++i) {
        // Each turn awaits a fresh copy, since the original is needed again. For a shared_ptr the
        // copy still points to the same polled wait.
        co_await W(wait);
        t.Note(what);
    }
}

Routine NoteEachFrame(Trace& t, std::string what) {
    Guard guard{t, what + " gone"};
    // Has no end of its own, so the gone line appears when something else stops it.
    for (;;) {
        co_await NextFrame{};
        t.Note(what);
    }
}

Routine WaitForever(Trace& t, std::string what) {
    Guard guard{t, what + " gone"};
    // The predicate is false at each poll, so the note after it would show up just if a stopped
    // routine were resumed.
    co_await WaitUntil{[] { return false; }};
    t.Note(what + " never");
}

Routine Await(Trace& t, std::string what, RoutineHandle handle) {
    co_await handle;
    t.Note(what);
}

TEST(RoutineWaits, EachWaitEndsInTheFrameItsRuleNames) {
    // Started between frames 10 and 11; the virtual clock moves 1/60 s a frame.
    struct Case {
        const char* name;
        float timeScale;
        std::function<Routine(Trace&)> make;
        Lines expected;
    };
    // One frame is 1/60 s, so 0.5 s takes 30 frames: begun at frame 10, it ends at 40. At scale
    // 0.5 game time needs 60 frames and ends at 70, while real time still ends at 40. An empty
    // list means the wait is still going after the 90 frames played.
    const std::vector<Case> cases = {
        {"0 s lasts one frame",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSeconds{0.f}); },
         {"w@11:update"}},
        {"negative seconds last one frame",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSeconds{-1.f}); },
         {"w@11:update"}},
        {"next frame", 1.f, [](Trace& t) { return NoteAfter(t, "w", NextFrame{}); }, {"w@11:update"}},
        {"0.5 s of game time",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSeconds{0.5f}); },
         {"w@40:update"}},
        {"0.5 s of game time at scale 0.5 takes 1 s",
         0.5f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSeconds{0.5f}); },
         {"w@70:update"}},
        {"game time stands still at scale 0",
         0.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSeconds{0.5f}); },
         {}},
        {"0 s still ends at scale 0",
         0.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSeconds{0.f}); },
         {"w@11:update"}},
        {"0.5 s of real time at scale 0.5",
         0.5f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSecondsRealtime{0.5f}); },
         {"w@40:update"}},
        {"0.5 s of real time at scale 0",
         0.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForSecondsRealtime{0.5f}); },
         {"w@40:update"}},
        {"until: true at once still waits a frame",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitUntil{[] { return true; }}); },
         {"w@11:update"}},
        {"until: polled each frame",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitUntil{[] { return Time::frameCount() >= 15; }}); },
         {"w@15:update"}},
        {"polled wait",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", std::make_shared<FramePolledWait>(15)); },
         {"w@15:update"}},
        {"polled wait already done still waits a frame",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", std::make_shared<FramePolledWait>(0)); },
         {"w@11:update"}},
        {"end of frame", 1.f, [](Trace& t) { return NoteAfter(t, "w", WaitForEndOfFrame{}); }, {"w@11:late"}},
        {"physics step",
         1.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForPhysicsStep{}); },
         {"w@11:physics"}},
        {"physics step: none runs at scale 0",
         0.f,
         [](Trace& t) { return NoteAfter(t, "w", WaitForPhysicsStep{}); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        TestWorld world;
        world.GetTime().timeScale = c.timeScale;
        // Scaling the physics step along with game time keeps it at one step a frame: at scale 0.5
        // a frame brings 1/120 s and a step takes 1/120 s.
        world.GetTime().fixedDeltaTime = 1.f / 60.f * c.timeScale;
        Host& host = world.Add<Host>("Host");
        host.trace = &trace;
        world.Step(10);
        // Put back so that a routine resumed inside StartRoutine would be noted as w@10:outside
        // and fail the comparison.
        trace.phase = "outside";
        const RoutineHandle handle = host.StartRoutine(c.make(trace));
        ASSERT_TRUE(handle);
        world.Step(90);
        EXPECT_EQ(trace.Take(), c.expected);
        EXPECT_EQ(world.Routines().IsRunning(handle), c.expected.empty());
    }
}

TEST(RoutineWaits, WaitingAgainFromTheResumedStepWaitsForTheNextTurn) {
    // A routine that begins the same wait right after resuming must not resume again in the same call.
    struct Case {
        const char* name;
        std::function<Routine(Trace&)> make;
    };
    const std::vector<Case> cases = {
        {"0 s", [](Trace& t) { return NoteAfterEach(t, "w", WaitForSeconds{0.f}); }},
        {"next frame", [](Trace& t) { return NoteAfterEach(t, "w", NextFrame{}); }},
        {"until true", [](Trace& t) { return NoteAfterEach(t, "w", WaitUntil{[] { return true; }}); }},
        {"polled", [](Trace& t) { return NoteAfterEach(t, "w", std::make_shared<FramePolledWait>(0)); }},
        {"end of frame", [](Trace& t) { return NoteAfterEach(t, "w", WaitForEndOfFrame{}); }},
        {"physics step (one per frame)",
         [](Trace& t) { return NoteAfterEach(t, "w", WaitForPhysicsStep{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        TestWorld world;
        world.GetTime().fixedDeltaTime = 1.f / 60.f;
        Host& host = world.Add<Host>("Host");
        host.StartRoutine(c.make(trace));
        world.Step(4);
        // Resuming the renewed wait in the same pass would put w@1 in the list more than once.
        EXPECT_EQ(trace.Take(), (Lines{"w@1", "w@2", "w@3", "w@4"}));
    }
}

TEST(RoutineWaits, AWaitBegunDuringAFrameEndsInTheNextFrameAtTheEarliest) {
    struct Wait {
        const char* name;
        std::function<Routine(Trace&)> make;
    };
    const std::vector<Wait> waits = {
        {"0 s", [](Trace& t) { return NoteAfter(t, "w", WaitForSeconds{0.f}); }},
        {"next frame", [](Trace& t) { return NoteAfter(t, "w", NextFrame{}); }},
        {"until true", [](Trace& t) { return NoteAfter(t, "w", WaitUntil{[] { return true; }}); }},
        {"polled", [](Trace& t) { return NoteAfter(t, "w", std::make_shared<FramePolledWait>(0)); }},
    };
    for (const bool inPhysicsStep : {false, true}) {
        for (const Wait& w : waits) {
            SCOPED_TRACE(std::string(w.name) +
                         (inPhysicsStep ? " begun in a physics step" : " begun in OnUpdate"));
            Trace trace;
            TestWorld world;
            world.GetTime().fixedDeltaTime = 1.f / 60.f;
            Host& host = world.Add<Host>("Host");
            host.trace = &trace;
            // Begun in either handler, the wait still has the rest of frame 3 ahead of it,
            // including the point after OnUpdate where such waits end. It must let that pass and
            // end in frame 4.
            auto start = [&](Host& h) {
                if (Time::frameCount() == 3)
                    h.StartRoutine(w.make(trace));
            };
            (inPhysicsStep ? host.onPhysicsStep : host.onUpdate) = start;
            world.Step(5);
            EXPECT_EQ(trace.Take(), (Lines{"w@4:update"}));
        }
    }
}

class Routines : public testing::Test {
protected:
    Routines() {
        world.GetTime().fixedDeltaTime = 1.f / 60.f;
        host.trace = &trace;
    }

    // Declared before world, so it is destroyed after it: guards in routines still running at the
    // end of a test can write their last line.
    Trace trace;
    TestWorld world;
    RoutineScheduler& scheduler = world.Routines();
    Host& host = world.Add<Host>("Host");
    Host& other = world.Add<Host>("Other");
};

Routine TwoNextFrames(Trace& t) {
    co_await NextFrame{};
    co_await NextFrame{};
    t.Note("A");
}

Routine NextFrameThenRealtime(Trace& t) {
    co_await NextFrame{};
    // Begun in frame 1 and one frame long, so it ends in frame 2 along with the others.
    co_await WaitForSecondsRealtime{1.f / 60.f};
    t.Note("D");
}

TEST_F(Routines, ResumeInTheOrderTheirWaitsBeganNotTheOrderTheyStarted) {
    // A and D begin their last waits in frame 1, B and C before frame 1; all four end in frame 2.
    host.StartRoutine(TwoNextFrames(trace));
    host.StartRoutine(NoteAfterEach(trace, "B", WaitUntil{[] { return Time::frameCount() >= 2; }}, 1));
    other.StartRoutine(NoteAfterEach(trace, "C", WaitForSeconds{2.f / 60.f}, 1));
    other.StartRoutine(NextFrameThenRealtime(trace));
    world.Step(1);
    EXPECT_EQ(trace.Take(), Lines{});
    world.Step(1);
    // The order of starting would give A, B, C, D. A comes before D because its first wait began
    // earlier, so it was resumed earlier in frame 1 and began its last wait first.
    EXPECT_EQ(trace.Take(), (Lines{"B@2", "C@2", "A@2", "D@2"}));
    EXPECT_EQ(scheduler.Count(), 0u);
}

Routine EndOfFrameTwiceThenNextFrame(Trace& t) {
    co_await WaitForEndOfFrame{};
    t.NoteWithPhase("first");
    co_await WaitForEndOfFrame{};
    t.NoteWithPhase("second");
    co_await NextFrame{};
    t.NoteWithPhase("third");
}

TEST_F(Routines, EndOfFrameWaitEndsThisFrameOrTheNextWhenBegunAtTheEndOfFrame) {
    // Started during OnUpdate, so the end of frame 3 is still to come and ends the first wait. The
    // second begins at that point and has to wait for the end of frame 4; the next-frame wait
    // begun there ends in the update of frame 5.
    host.onUpdate = [this](Host& h) {
        if (Time::frameCount() == 3)
            h.StartRoutine(EndOfFrameTwiceThenNextFrame(trace));
    };
    world.Step(6);
    EXPECT_EQ(trace.Take(), (Lines{"first@3:late", "second@4:late", "third@5:update"}));
}

Routine CountPhysicsSteps(Trace& t, Host& host) {
    for (;;) {
        co_await WaitForPhysicsStep{};
        // The count already includes the step just finished, so the number says which step woke
        // the routine.
        t.Note("after step " + std::to_string(host.physicsSteps));
    }
}

TEST_F(Routines, PhysicsStepWaitsResumeAfterEachStepThatFollowsTheirStart) {
    world.GetTime().fixedDeltaTime = 1.f / 120.f; // two steps a frame
    host.StartRoutine(CountPhysicsSteps(trace, host));
    host.onPhysicsStep = [this](Host& h) {
        // Begun inside the step's handlers, so before the step itself: this very step resumes it.
        if (h.physicsSteps == 3)
            other.StartRoutine(NoteAfter(trace, "started in step 3", WaitForPhysicsStep{}));
    };
    world.Step(2);
    // Two frames of two steps each give steps 1 to 4. In step 3 the older wait, begun after step
    // 2, resumes ahead of the one started inside the step.
    EXPECT_EQ(trace.Take(), (Lines{"after step 1@1", "after step 2@1", "after step 3@2",
                                   "started in step 3@2:physics", "after step 4@2"}));

    world.GetTime().timeScale = 0.f; // no step runs; the wait simply goes on
    world.Step(3);
    EXPECT_EQ(trace.Take(), Lines{});
    world.GetTime().timeScale = 1.f;
    // Frames 3 to 5 passed without a step, so the count goes on with steps 5 and 6, both in frame
    // 6.
    world.Step(1);
    EXPECT_EQ(trace.Take(), (Lines{"after step 5@6", "after step 6@6"}));
}

TEST_F(Routines, AwaitingARoutineResumesInsideWhateverEndedIt) {
    // A wait of 3/60 s ends in frame 3, the same frame in which the bystander's predicate turns
    // true.
    const RoutineHandle target =
        host.StartRoutine(NoteAfterEach(trace, "target ends", WaitForSeconds{3.f / 60.f}, 1));
    other.StartRoutine(Await(trace, "awaiter", target));
    // Its wait began right after the target's: the awaiter, resumed inside the target's end, comes first.
    other.StartRoutine(
        NoteAfterEach(trace, "bystander", WaitUntil{[] { return Time::frameCount() >= 3; }}, 1));
    world.Step(3);
    EXPECT_EQ(trace.Take(), (Lines{"target ends@3", "awaiter@3", "bystander@3"}));

    const RoutineHandle forever = host.StartRoutine(WaitForever(trace, "forever"));
    other.StartRoutine(Await(trace, "awaiter of the stopped", forever));
    // No Step follows: StopRoutine destroys the frame and resumes the awaiter before it returns.
    host.StopRoutine(forever);
    EXPECT_EQ(trace.Take(), (Lines{"forever gone@3", "awaiter of the stopped@3"}));
}

Routine AwaitEndedAndEmpty(Trace& t, RoutineHandle ended) {
    co_await ended;
    t.Note("after ended");
    co_await RoutineHandle{};
    t.Note("after empty");
}

TEST_F(Routines, AwaitingAnEndedOrEmptyHandleGoesOnAtOnce) {
    const RoutineHandle ended = host.StartRoutine(NoteAfterEach(trace, "short", NextFrame{}, 1));
    world.Step(1);
    ASSERT_FALSE(scheduler.IsRunning(ended));
    trace.Take();
    host.StartRoutine(AwaitEndedAndEmpty(trace, ended));
    // Both lines carry frame 1 with no Step in between, so both awaits were over within the
    // StartRoutine call.
    EXPECT_EQ(trace.Take(), (Lines{"after ended@1", "after empty@1"}));
}

TEST_F(Routines, StopAllRoutinesEndsAComponentsRoutinesTogether) {
    // The awaiter on the same component must not resume as its target stops: it is being stopped too.
    const RoutineHandle target = host.StartRoutine(WaitForever(trace, "target"));
    host.StartRoutine(Await(trace, "same component awaiter", target));
    other.StartRoutine(Await(trace, "other component awaiter", target));
    // Ends both routines of host before the awaiter on other is resumed. The same-component
    // awaiter has no guard, so its end shows in the missing line and in the count of 0.
    host.StopAllRoutines();
    EXPECT_EQ(trace.Take(), (Lines{"target gone@0", "other component awaiter@0"}));
    EXPECT_EQ(scheduler.Count(), 0u);
}

Routine Inner(Trace& t) {
    Guard guard{t, "inner gone"};
    t.Note("inner begins");
    co_await NextFrame{};
    co_await NextFrame{};
    t.Note("inner ends");
}

Routine Outer(Trace& t) {
    Guard guard{t, "outer gone"};
    t.Note("outer begins");
    // The inner coroutine runs under the outer's handle and is not scheduled by itself. Its locals
    // are destroyed as its body ends, before the outer goes on.
    co_await Inner(t);
    t.Note("outer goes on");
    co_await NextFrame{};
    t.Note("outer ends");
}

TEST_F(Routines, AwaitingARoutineValueRunsItInlineAsPartOfTheSameRoutine) {
    const RoutineHandle handle = host.StartRoutine(Outer(trace));
    EXPECT_EQ(trace.Take(), (Lines{"outer begins@0", "inner begins@0"}));
    EXPECT_EQ(scheduler.Count(), 1u);
    world.Step(2);
    EXPECT_EQ(trace.Take(), (Lines{"inner ends@2", "inner gone@2", "outer goes on@2"}));
    EXPECT_TRUE(scheduler.IsRunning(handle));
    world.Step(1);
    EXPECT_EQ(trace.Take(), (Lines{"outer ends@3", "outer gone@3"}));
    EXPECT_FALSE(scheduler.IsRunning(handle));
}

TEST_F(Routines, StoppingDuringAnInnerRoutineDestroysBothFrames) {
    const RoutineHandle handle = host.StartRoutine(Outer(trace));
    world.Step(1);
    trace.Take();
    // Outer is suspended at its await of Inner, so both frames exist; the inner one goes first.
    host.StopRoutine(handle);
    EXPECT_EQ(trace.Take(), (Lines{"inner gone@1", "outer gone@1"}));
    world.Step(3);
    EXPECT_EQ(trace.Take(), Lines{});
}

Routine Throws(Trace& t) {
    co_await NextFrame{};
    throw std::runtime_error("bow string snapped");
}

Routine CatchesInner(Trace& t) {
    try {
        co_await Throws(t);
    } catch (const std::runtime_error& e) {
        t.Note(std::string("caught ") + e.what());
    }
    // Waits again to show that the routine stays usable after the catch. The wait stands outside
    // the handler because C++ does not allow co_await inside one.
    co_await NextFrame{};
    t.Note("goes on");
}

TEST_F(Routines, AnInnerRoutinesExceptionReachesTheRoutineAwaitingIt) {
    LogCapture capture;
    host.StartRoutine(CatchesInner(trace));
    world.Step(2);
    EXPECT_EQ(trace.Take(), (Lines{"caught bow string snapped@1", "goes on@2"}));
    // An exception caught by the outer routine does not escape the step, so no error is logged.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

Routine Forever() {
    for (;;)
        co_await NextFrame{};
}

TEST_F(Routines, StoppingAnEndedRoutineDoesNothingEvenOnceItsSlotIsReused) {
    const RoutineHandle ended = host.StartRoutine(NoteAfterEach(trace, "short", NextFrame{}, 1));
    world.Step(1);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(scheduler.IsRunning(ended));

    // May take the place the ended routine left free, so the old handle must not compare equal to
    // it or reach it.
    const RoutineHandle next = host.StartRoutine(Forever());
    EXPECT_NE(next, ended);
    host.StopRoutine(ended);
    scheduler.Stop(ended);
    host.StopRoutine(RoutineHandle{});
    EXPECT_TRUE(scheduler.IsRunning(next));
    EXPECT_EQ(scheduler.Count(), 1u);

    host.StopRoutine(next);
    host.StopRoutine(next);
    EXPECT_FALSE(scheduler.IsRunning(next));
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(Routines, EndSilentlyWhenTheirComponentStopsRunningAndStayEndedWhenItRunsAgain) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& parent, Host& h)> stop;
        std::function<void(SceneObject& parent, Host& h)> restore; // empty where nothing is left to restore
    };
    const std::vector<Case> cases = {
        {"component disabled", [](SceneObject&, Host& h) { h.SetEnabled(false); },
         [](SceneObject&, Host& h) { h.SetEnabled(true); }},
        {"object deactivated", [](SceneObject&, Host& h) { h.Owner().SetActive(false); },
         [](SceneObject&, Host& h) { h.Owner().SetActive(true); }},
        {"parent deactivated", [](SceneObject& parent, Host&) { parent.SetActive(false); },
         [](SceneObject& parent, Host&) { parent.SetActive(true); }},
        {"StopAllRoutines", [](SceneObject&, Host& h) { h.StopAllRoutines(); }, nullptr},
        {"component destroyed", [](SceneObject&, Host& h) { Destroy(&h); }, nullptr},
        {"object destroyed", [](SceneObject&, Host& h) { Destroy(&h.Owner()); }, nullptr},
        {"parent destroyed", [](SceneObject& parent, Host&) { Destroy(&parent); }, nullptr},
    };
    // Runs on another component through all cases and accounts for the count of 1 at the end of
    // each.
    const RoutineHandle bystander = other.StartRoutine(Forever());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = world.CreateObject("Parent");
        Host& h = world.Add<Host>("Child", &parent);
        const RoutineHandle handle = h.StartRoutine(NoteEachFrame(trace, "child"));
        world.Step(1);
        trace.Take();

        // Takes effect before the next Step: the guard's line is there as soon as the call
        // returns, even where the object is just marked for destruction.
        c.stop(parent, h);
        EXPECT_EQ(trace.Take(), (Lines{"child gone@" + std::to_string(Time::frameCount())}));
        EXPECT_FALSE(scheduler.IsRunning(handle));
        world.Step(1);
        if (c.restore)
            c.restore(parent, h);
        world.Step(3);
        EXPECT_EQ(trace.Take(), Lines{});
        EXPECT_EQ(scheduler.Count(), 1u); // the bystander's only
    }
    EXPECT_TRUE(scheduler.IsRunning(bystander));
}

Routine HoldsToken(Trace& t, std::shared_ptr<int> token) {
    t.Note("ran");
    co_await NextFrame{};
}

TEST_F(Routines, StartingOnAComponentThatCannotRunStartsNothing) {
    struct Case {
        const char* name;
        std::function<void(Host& h)> prepare;
    };
    const std::vector<Case> cases = {
        {"disabled", [](Host& h) { h.SetEnabled(false); }},
        {"object inactive", [](Host& h) { h.Owner().SetActive(false); }},
        {"marked for destruction", [](Host& h) { Destroy(&h); }},
        {"object marked for destruction", [](Host& h) { Destroy(&h.Owner()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& h = world.Add<Host>("Candidate");
        c.prepare(h);
        // The coroutine frame exists before StartRoutine can refuse it and holds a second
        // reference to the token, so a count of 1 proves that frame is gone.
        auto token = std::make_shared<int>(0);
        EXPECT_FALSE(h.StartRoutine(HoldsToken(trace, token)));
        EXPECT_EQ(token.use_count(), 1) << "the refused coroutine's frame is destroyed at once";
        world.Step(2);
        EXPECT_EQ(trace.Take(), Lines{});
        EXPECT_EQ(scheduler.Count(), 0u);
    }
}

Routine StopsItself(Trace& t, Host& host, std::function<void(Host&)> stop, bool suspendAfter) {
    Guard guard{t, "frame gone"};
    // Gives StartRoutine time to return, so that self holds the handle when stop reads it.
    co_await NextFrame{};
    // The routine is running while it is stopped, so its frame cannot go yet: it lasts until the
    // next suspension or the end of the body.
    stop(host);
    t.Note("still in the step");
    if (suspendAfter)
        co_await NextFrame{};
    t.Note("after stop");
}

TEST_F(Routines, StoppingItselfEndsTheRoutineOnceItSuspends) {
    // Captured by reference, since the handle is not known until the routine has been started
    // further down.
    RoutineHandle self;
    struct Case {
        const char* name;
        std::function<void(Host&)> stop;
    };
    const std::vector<Case> cases = {
        {"StopRoutine", [&self](Host& h) { h.StopRoutine(self); }},
        {"StopAllRoutines", [](Host& h) { h.StopAllRoutines(); }},
        {"disables its component", [](Host& h) { h.SetEnabled(false); }},
        {"deactivates its object", [](Host& h) { h.Owner().SetActive(false); }},
        {"destroys its object", [](Host& h) { Destroy(&h.Owner()); }},
    };
    for (const Case& c : cases) {
        for (bool suspendAfter : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (suspendAfter ? ", then suspends" : ", then returns"));
            Host& h = world.Add<Host>("Self");
            self = h.StartRoutine(StopsItself(trace, h, c.stop, suspendAfter));
            world.Step(1);
            // The world is shared by all cases, so the frame number is read instead of written
            // out.
            const std::string frame = std::to_string(Time::frameCount());
            if (suspendAfter)
                EXPECT_EQ(trace.Take(), (Lines{"still in the step@" + frame, "frame gone@" + frame}));
            else
                EXPECT_EQ(trace.Take(), (Lines{"still in the step@" + frame, "after stop@" + frame,
                                               "frame gone@" + frame}));
            EXPECT_FALSE(scheduler.IsRunning(self));
            world.Step(2);
            EXPECT_EQ(trace.Take(), Lines{});
            EXPECT_EQ(scheduler.Count(), 0u);
        }
    }
}

Routine DisablesFromItsPredicate(Trace& t, Host& host) {
    Guard guard{t, "frame gone"};
    int polls = 0;
    // The predicate reads the frame's local after stopping the routine: the frame must still be there.
    co_await WaitUntil{[&] {
        // Disabling the component stops the waiting routine from inside its own poll. The
        // predicate then returns true, and still the routine is not resumed: its frame is
        // destroyed in frame 1.
        host.SetEnabled(false);
        return ++polls > 0;
    }};
    t.Note("never");
}

TEST_F(Routines, APredicateThatStopsItsRoutineFinishesBeforeTheFrameGoes) {
    const RoutineHandle handle = host.StartRoutine(DisablesFromItsPredicate(trace, host));
    world.Step(3);
    EXPECT_EQ(trace.Take(), (Lines{"frame gone@1"}));
    EXPECT_FALSE(scheduler.IsRunning(handle));
}

Routine ThrowsAtOnce() {
    throw std::runtime_error("bow string snapped");
    // Not reached, but needed: co_return makes this function a coroutine. Without it the throw
    // would happen in the call itself, before StartRoutine had anything to run.
    co_return;
}

Routine ThrowsAfterAWait() {
    co_await NextFrame{};
    throw std::runtime_error("bow string snapped");
}

Routine ThrowsInsideAnInnerRoutine() {
    co_await NextFrame{};
    co_await ThrowsAfterAWait();
}

Routine ThrowsFromAPredicate() {
    // The return type is written out because a lambda that just throws would be deduced as
    // returning void.
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("bow string snapped"); }};
}

Routine ThrowsFromAPolledWait() {
    co_await std::make_shared<ThrowingPolledWait>();
}

TEST_F(Routines, AnExceptionEscapingAStepIsLoggedWithItsComponentAndEndsOnlyThatRoutine) {
    struct Case {
        const char* name;
        std::function<Routine()> make;
    };
    const std::vector<Case> cases = {
        {"in the first step", ThrowsAtOnce},
        {"after a wait", ThrowsAfterAWait},
        {"in an inner routine", ThrowsInsideAnInnerRoutine},
        {"in a WaitUntil predicate", ThrowsFromAPredicate},
        {"in a polled wait", ThrowsFromAPolledWait},
    };
    other.StartRoutine(NoteEachFrame(trace, "bystander"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before StartRoutine, because the first case throws during that call.
        LogCapture capture;
        const RoutineHandle handle = host.StartRoutine(c.make());
        const int frame = Time::frameCount();
        // Three frames are enough for the longest case: the nested routine waits twice and throws
        // in the second frame.
        EXPECT_NO_THROW(world.Step(3));
        ASSERT_EQ(capture.Entries().size(), 1u);
        const LogEntry& entry = capture.Entries()[0];
        EXPECT_EQ(entry.level, LogLevel::Error);
        EXPECT_NE(entry.message.find("bow string snapped"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.context, host.DescribeForLog());
        EXPECT_FALSE(scheduler.IsRunning(handle));
        EXPECT_EQ(trace.Take(),
                  (Lines{"bystander@" + std::to_string(frame + 1), "bystander@" + std::to_string(frame + 2),
                         "bystander@" + std::to_string(frame + 3)}));
        EXPECT_EQ(scheduler.Count(), 1u);
    }
}

} // namespace

namespace {

// Starts its routine from OnCreate, before OnEnable has run.
class StartsOnCreate : public Component {
public:
    int ticks = 0;
    RoutineHandle handle;
    void OnCreate() override { handle = StartRoutine(Tick()); }
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

TEST(RoutineStart, FromOnCreateOfAnEnabledComponentRunsAndFromADisabledOneStartsNothing) {
    TestWorld world;
    StartsOnCreate& running = world.Add<StartsOnCreate>("Running");
    world.Step(2);
    // One tick in OnCreate, up to the first wait, and one in each of the two frames.
    EXPECT_EQ(running.ticks, 3);

    SceneObject& off = world.CreateObject("Off");
    // Deactivating the object first holds back OnCreate, which leaves room to disable the
    // component before it runs.
    off.SetActive(false);
    StartsOnCreate& disabled = off.AddComponent<StartsOnCreate>();
    disabled.SetEnabled(false);
    off.SetActive(true); // OnCreate runs now, on a disabled component
    EXPECT_FALSE(disabled.handle);
    EXPECT_EQ(disabled.ticks, 0);
}

// How deep the stack is where this is called: the address of a local one call further in.
[[gnu::noinline]] void ProbeStackDepth(uintptr_t& depth) {
    // volatile and noinline keep a real variable in a call of its own, so its address can stand
    // for the stack depth.
    volatile char here = 0;
    depth = reinterpret_cast<uintptr_t>(&here);
}

Routine EndsAtOnce(int& ended) {
    ++ended;
    co_return;
}

// Each of its awaits runs a routine that ends without waiting, so control goes to the inner routine and
// straight back, many thousand times within one step.
Routine AwaitsManyInnerRoutines(int count, int& ended, uintptr_t& firstDepth, uintptr_t& lastDepth) {
    for (int i = 0; i < count; ++i) {
        co_await EndsAtOnce(ended);
        // Later turns overwrite lastDepth, so it ends with the value from the last await.
        ProbeStackDepth(i == 0 ? firstDepth : lastDepth);
    }
    // The one real wait, which makes the routine need a Step and so separates the last increment
    // from the rest.
    co_await NextFrame{};
    ++ended;
}

TEST_F(Routines, ALongChainOfAwaitsThatEndAtOnceNeitherWaitsNorGrowsTheStack) {
    constexpr int kAwaits = 20'000;
    int ended = 0;
    uintptr_t firstDepth = 0, lastDepth = 0;
    const RoutineHandle handle =
        host.StartRoutine(AwaitsManyInnerRoutines(kAwaits, ended, firstDepth, lastDepth));
    EXPECT_EQ(ended, kAwaits); // all within the first step
    world.Step(1);
    EXPECT_EQ(ended, kAwaits + 1);
    EXPECT_FALSE(scheduler.IsRunning(handle));
#if defined(__OPTIMIZE__)
    // Handing over from routine to routine is a tail call (symmetric transfer), so natively the stack
    // is as deep after the last await as after the first. The browser build makes it a wasm tail call
    // too, but keeps a few bytes per await (16 with emscripten 3.1.6 and its JavaScript-based
    // exceptions): at most 32 here, so that 150,000 such awaits in one step still fit its 5 MB stack.
    // Builds without
    // optimisation make no tail call and grow by a frame per await.
    const auto growth = firstDepth > lastDepth ? firstDepth - lastDepth : lastDepth - firstDepth;
#if defined(__EMSCRIPTEN__)
    const uintptr_t allowed = 32 * kAwaits;
#else
    // 1,024 bytes over 20,000 awaits is far less than a byte each, so even the smallest steady
    // growth per await fails.
    const uintptr_t allowed = 1024;
#endif
    EXPECT_LT(growth, allowed) << "the stack grew by " << growth << " bytes over " << kAwaits << " awaits";
#endif
}

} // namespace
