/*
 * Tests the rules by which panels open, close and wait for each other, together with the hooks
 * they send. Each test creates its panels first, then adds a manager, which closes them and opens
 * those set to open on awake, and in most cases settles the world before acting. States and
 * simulated times are read from the panels and the engine, while hooks are read from the fixture's
 * trace. Clearing the trace after the set-up leaves only the hooks of the action under test.
 */
#include "tests/src/panels/PanelFixture.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "src/input/InputPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace volleytest {
namespace {

using arcade::PanelState;
using arcade::PanelType;
using arcade::ZelPanel;
using arcade::ZelPanelsEngine;

// Counts whole entries, so "A:OnClose" does not also match "A:OnCloseEnd".
int Count(const std::vector<std::string>& trace, const std::string& entry) {
    return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
}

TEST(PanelEngineTest, TheManagerClosesEverythingAndOpensThePanelsSetToOpenOnAwake) {
    PanelFixture f;
    ZelPanel& start = f.Panel("Start", nullptr, PanelType::Dependent, false, true);
    ZelPanel& win = f.Panel("Win");
    ZelPanel& badge = f.Panel("Badge", &win.Owner(), PanelType::Independent);
    // Drops whatever was recorded while the panels were created, so the counts below belong to the
    // manager's start and the settling.
    f.trace.clear();
    f.Manager();
    // Checked before any step: the opening starts within the manager's registration, not a frame
    // later.
    EXPECT_TRUE(start.IsOpening());
    f.Settle();
    EXPECT_TRUE(badge.IsClosed());
    EXPECT_FALSE(badge.Owner().ActiveSelf());
    EXPECT_TRUE(start.IsOpened());
    EXPECT_TRUE(win.IsClosed());
    EXPECT_FALSE(win.Owner().ActiveSelf());
    EXPECT_EQ(Count(f.trace, "Win:OnCloseEnd"), 1);
    EXPECT_EQ(Count(f.trace, "Start:OnOpenEnd"), 1);
}

// One panel waits for another; it must begin moving in the very frame the other has moved far enough.
struct WaitCase {
    const char* name;
    // Builds the panels, returns {waiter, blocker} after the action that makes the waiter wait.
    std::function<std::pair<ZelPanel*, ZelPanel*>(PanelFixture&)> build;
    PanelState waiting;
    PanelState moving;
    // The condition on the blocker's simulated time that lets the waiter move.
    std::function<bool(float)> allows;
    // The waiter is animated after the blocker in a frame, so it sees the blocker's new time at once.
    bool waiterAfterBlocker;
};

// Steps one frame at a time and checks the condition in both directions: a waiter that still waits
// must not yet be allowed to move, and one that has moved must be. This pins the start to a single
// frame instead of accepting any later one.
TEST(PanelEngineTest, PanelsWaitForTheirRelativesUntilTheyAreFarEnoughOpenOrClosed) {
    const std::vector<WaitCase> cases = {
        {"a dependent sibling waits until the open one is half closed",
         [](PanelFixture& f) {
             ZelPanel& a = f.Panel("A", nullptr, PanelType::Dependent, false, true);
             ZelPanel& b = f.Panel("B");
             f.Manager();
             f.Settle();
             // Both panels are dependent siblings, so opening B starts closing A, and B waits
             // while A's time falls from 1 to 0.5.
             b.Open();
             return std::make_pair(&b, &a);
         },
         PanelState::IsWaitingToOpen, PanelState::IsOpening, [](float t) { return t <= 0.5f; }, true},
        {"a child opening with its parent waits until the parent is half open",
         [](PanelFixture& f) {
             ZelPanel& p = f.Panel("P");
             ZelPanel& c = f.Panel("C", &p.Owner(), PanelType::Independent, true);
             f.Manager();
             f.Settle();
             p.Open();
             return std::make_pair(&c, &p);
         },
         PanelState::IsWaitingToOpen, PanelState::IsOpening, [](float t) { return t >= 0.5f; }, true},
        {"a parent asked to close waits until its open child is half closed",
         [](PanelFixture& f) {
             ZelPanel& p = f.Panel("P");
             ZelPanel& c = f.Panel("C", &p.Owner(), PanelType::Independent, true);
             f.Manager();
             f.Settle();
             p.Open();
             f.Settle();
             EXPECT_TRUE(c.IsOpened());
             // The roles turn round here: the parent waits, and its child, open since the parent
             // opened, is the blocker.
             p.Close();
             return std::make_pair(&p, &c);
         },
         PanelState::IsWaitingToClose, PanelState::IsClosing, [](float t) { return t <= 0.5f; }, false},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        auto [waiter, blocker] = c.build(f);
        ASSERT_EQ(waiter->GetPanelState(), c.waiting);
        // Keeps the blocker's time from before the step, for a waiter that is animated first in
        // the frame.
        float before = PanelFixture::Time(*blocker);
        int frame = 0;
        for (; frame < 60 && waiter->GetPanelState() == c.waiting; ++frame) {
            before = PanelFixture::Time(*blocker);
            f.world.Step(1);
            // Suppose the blocker falls from 0.52 to 0.49 in a frame. A waiter animated after it
            // sees 0.49 and must move now; one animated before it sees 0.52 and must wait one more
            // frame.
            const float seen = c.waiterAfterBlocker ? PanelFixture::Time(*blocker) : before;
            if (waiter->GetPanelState() == c.waiting)
                EXPECT_FALSE(c.allows(seen)) << "still waiting at frame " << frame << " with " << seen;
            else
                EXPECT_TRUE(c.allows(seen)) << "moved too early at frame " << frame << " with " << seen;
        }
        EXPECT_EQ(waiter->GetPanelState(), c.moving);
        // At least two frames must have passed, so a waiter let go in the very first step fails
        // the test.
        EXPECT_GT(frame, 1) << "the waiter never waited";
        // The two animations overlap: the blocker is still moving when the waiter starts.
        EXPECT_FALSE(blocker->IsOpened() || blocker->IsClosed());
    }
}

TEST(PanelEngineTest, OpeningADependentPanelClosesItsSiblingsAtOnceAndRemembersTheOpenOne) {
    PanelFixture f;
    ZelPanel& a = f.Panel("A", nullptr, PanelType::Dependent, false, true);
    ZelPanel& b = f.Panel("B");
    ZelPanel& free = f.Panel("Free", nullptr, PanelType::Independent, false, true);
    f.Manager();
    f.Settle();
    f.trace.clear();
    b.Open();
    EXPECT_TRUE(a.IsClosing());
    // B has sent nothing yet, because it is still waiting for A to be half closed; its own OnOpen
    // comes only when it starts to move.
    EXPECT_EQ(f.trace, (std::vector<std::string>{"A:OnClose"}));
    EXPECT_EQ(b.PreviousDependentPanel.Get(), &a);
    f.Settle();
    EXPECT_TRUE(b.IsOpened());
    EXPECT_TRUE(free.IsOpened()) << "an independent sibling is left alone";
}

TEST(PanelEngineTest, RepeatedOpenAndCloseAndToggleFollowTheState) {
    PanelFixture f;
    ZelPanel& a = f.Panel("A");
    f.Manager();
    f.Settle();
    f.trace.clear();
    a.Open();
    // Opening a panel that is already opening must not send the hook again. The same holds for
    // Close below, after the toggle has already turned the panel round.
    a.Open();
    EXPECT_EQ(f.trace, (std::vector<std::string>{"A:OnOpen"}));
    a.Toggle(); // opening: closes
    EXPECT_TRUE(a.IsClosing());
    a.Close();
    EXPECT_EQ(Count(f.trace, "A:OnClose"), 1);
    f.Settle();
    EXPECT_TRUE(a.IsClosed());
    EXPECT_FALSE(a.Owner().ActiveSelf());
}

struct ImmediateCase {
    const char* name;
    bool open;
    bool notify;
    std::vector<std::string> hooks;
    PanelState state;
};

// There is no step between the call and the checks, so hooks, state, time and the object's active
// flag must all be final when the call returns. The whole trace is compared, which also fixes the
// order of the hooks.
TEST(PanelEngineTest, ImmediateOpeningAndClosingEndInTheSameCallWithEndHooksOnlyWhenNotifying) {
    const std::vector<ImmediateCase> cases = {
        {"open, notify", true, true, {"A:OnOpen", "A:OnOpenEnd"}, PanelState::Opened},
        {"open, silent", true, false, {"A:OnOpen"}, PanelState::Opened},
        {"close, notify", false, true, {"A:OnClose", "A:OnCloseEnd"}, PanelState::Closed},
        {"close, silent", false, false, {"A:OnClose"}, PanelState::Closed},
    };
    for (const ImmediateCase& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        // The panel starts in the opposite state, open on awake for the closing cases, so that
        // each call has something to change.
        ZelPanel& a = f.Panel("A", nullptr, PanelType::Dependent, false, !c.open);
        f.Manager();
        f.Settle();
        f.trace.clear();
        if (c.open)
            a.OpenImmediately(c.notify);
        else
            a.CloseImmediately(c.notify);
        EXPECT_EQ(f.trace, c.hooks);
        EXPECT_EQ(a.GetPanelState(), c.state);
        EXPECT_FLOAT_EQ(PanelFixture::Time(a), c.open ? 1.f : 0.f);
        EXPECT_EQ(a.Owner().ActiveSelf(), c.open);
    }
}

// B would normally wait for the open A. Opened immediately it skips the wait and ends open, but
// OnOpen is left out and only OnOpenEnd is sent, after A's OnClose.
TEST(PanelEngineTest, OpeningImmediatelyAPanelThatMustWaitSendsNoOpenHook) {
    PanelFixture f;
    f.Panel("A", nullptr, PanelType::Dependent, false, true);
    ZelPanel& b = f.Panel("B");
    f.Manager();
    f.Settle();
    f.trace.clear();
    b.OpenImmediately(true);
    EXPECT_EQ(f.trace, (std::vector<std::string>{"A:OnClose", "B:OnOpenEnd"}));
    EXPECT_TRUE(b.IsOpened());
}

TEST(PanelEngineTest, EveryPanelGetsOnInitOnceHoweverOftenTheTreeIsRebuilt) {
    PanelFixture f;
    ZelPanel& p = f.Panel("P");
    f.Panel("C", &p.Owner(), PanelType::Independent, true);
    f.Manager();
    for (int i = 0; i < 3; ++i) {
        ZelPanelsEngine::Instance().Rebuild();
        f.world.Step(2);
    }
    // Added once the tree exists, so this covers a panel that first appears in a later rebuild.
    // Its OnInit is counted without another step, so it has to come from the rebuild itself at the
    // latest.
    f.Panel("Late");
    ZelPanelsEngine::Instance().Rebuild();
    EXPECT_EQ(Count(f.trace, "P:OnInit"), 1);
    EXPECT_EQ(Count(f.trace, "C:OnInit"), 1);
    EXPECT_EQ(Count(f.trace, "Late:OnInit"), 1);
    // The tree survives: the child still hangs under its parent.
    EXPECT_EQ(ZelPanelsEngine::Instance().GetChildren(p).size(), 1u);
}

TEST(PanelEngineTest, ADestroyedPanelLeavesTheTreeAndTheOthersKeepWorking) {
    PanelFixture f;
    ZelPanel& a = f.Panel("A", nullptr, PanelType::Dependent, false, true);
    ZelPanel& b = f.Panel("B");
    f.Manager();
    f.Settle();
    // A is destroyed while open, and B is its dependent sibling. Opening B must then neither wait
    // for A nor stumble over it.
    engine::Destroy(&a.Owner());
    f.world.Step(1);
    EXPECT_EQ(arcade::PanelManager::GetPanels<ZelPanel>().size(), 1u);
    b.Open();
    f.Settle();
    EXPECT_TRUE(b.IsOpened());
}

// Asking by type when no such panel exists is a normal case and returns null. Passing a particular
// panel that the engine does not know, or a null pointer, is an error and throws.
TEST(PanelEngineTest, ByTypeAccessAndUnregisteredPanels) {
    PanelFixture f;
    f.Manager();
    EXPECT_EQ(arcade::PanelManager::Open<arcade::InputPanel>(), nullptr) << "no panel of that type: nothing";
    EXPECT_FALSE(arcade::PanelManager::IsOpen<ZelPanel>());
    engine::SceneObject& loose = f.world.CreateObject("Loose");
    // Made inactive before the panel is added and never activated, which keeps the panel out of
    // the engine's registry.
    loose.SetActive(false);
    ZelPanel& unregistered = loose.AddComponent<ZelPanel>(); // never created, never registered
    EXPECT_THROW(ZelPanelsEngine::Instance().Open(unregistered, true), engine::MissingKeyError);
    EXPECT_THROW(arcade::PanelManager::Open(static_cast<ZelPanel*>(nullptr)), engine::MissingKeyError);
}

TEST(PanelEngineTest, ASecondManagerIsReported) {
    PanelFixture f;
    f.Manager();
    f.world.Add<arcade::PanelManager>("Second");
    f.world.Add<arcade::PanelManager>("Third");
    // Capturing starts after the extra managers are added, so the message must come from the step
    // in which one of the two remaining managers takes over.
    engine::LogCapture log;
    engine::Destroy(arcade::PanelManager::Instance());
    f.world.Step(1);
    ASSERT_NE(arcade::PanelManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("There should never be more than 1 Panel Manager!"));
}

TEST(PanelEngineTest, ARewoundPanelAtRestSettlesBackToItsEndAndStaysThere) {
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "opened" : "closed");
        PanelFixture f;
        ZelPanel& a = f.Panel("A", nullptr, PanelType::Independent, false, opened);
        f.Manager();
        f.Settle();
        ASSERT_EQ(a.IsOpened(), opened);
        // Rewinding moves only the time, to the opposite end: 0 for an open panel, 1 for a closed
        // one. The steps after it must bring the time back without leaving the panel in the other
        // state.
        ZelPanelsEngine::Instance().RewindPanelAnimation(a);
        ASSERT_FLOAT_EQ(PanelFixture::Time(a), opened ? 0.f : 1.f);
        f.world.Step(120);
        EXPECT_EQ(a.IsOpened(), opened);
        EXPECT_NEAR(PanelFixture::Time(a), opened ? 1.f : 0.f, 1e-4f);
    }
}

TEST(PanelEngineTest, AnUnscaledAnimatorKeepsAnimatingAtTimeScaleZero) {
    PanelFixture f;
    ZelPanel& scaled = f.Panel("Scaled", nullptr, PanelType::Independent);
    ZelPanel& unscaled = f.Panel("Unscaled", nullptr, PanelType::Independent);
    unscaled.GetAnimator()->UpdateMode = engine::AnimatorUpdateMode::UnscaledTime;
    f.Manager();
    f.Settle();
    // Set after settling, because a scaled panel could not finish its first closing at time scale
    // 0. Both panels are independent, so neither waits for the other.
    engine::Time::SetTimeScale(0.f);
    scaled.Open();
    unscaled.Open();
    f.world.Step(30);
    EXPECT_TRUE(unscaled.IsOpened());
    EXPECT_TRUE(scaled.IsOpening());
    EXPECT_FLOAT_EQ(PanelFixture::Time(scaled), 0.f);
}

} // namespace
} // namespace volleytest
