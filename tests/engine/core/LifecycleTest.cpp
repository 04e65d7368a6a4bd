/*
 * Pins down which component handlers run, in what order and in which frame, while objects are
 * activated, reparented, disabled, destroyed or throw. Recorder components append "name.handler"
 * lines through a global pointer that the fixture aims at its own log. A test changes the scene,
 * steps the world and compares the lines with the exact list it expects. Taking the lines also
 * empties the log, so each comparison covers only what happened since the previous one, and a call
 * whose result is ignored throws away the set-up lines.
 */
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Global because AddComponent constructs recorders without arguments. While it is null, recorders
// stay silent.
std::vector<std::string>* journal = nullptr;

// Writes "<object>.<handler>" for every handler it receives; optional actions run inside handlers.
class Recorder : public Component {
public:
    // Replaces the object's name in the journal, which tells apart two recorders on the same
    // object.
    std::string label;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onEnable;
    std::function<void(Recorder&)> onDisable;
    // Static because OnCreate already runs inside AddComponent on an active object, before the
    // caller has an instance to set an action on. It applies to every recorder, so a test that
    // sets it has to clear it again.
    static inline std::function<void(Recorder&)> onCreate;

    void OnCreate() override {
        Note("OnCreate");
        if (auto action = onCreate)
            action(*this);
    }
    void OnEnable() override {
        Note("OnEnable");
        if (auto action = onEnable) // a copy: the action may clear itself
            action(*this);
    }
    void OnDisable() override {
        Note("OnDisable");
        if (auto action = onDisable) // a copy: the action may clear itself
            action(*this);
    }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnFirstFrame() override { Note("OnFirstFrame"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnUpdate() override {
        Note("OnUpdate");
        if (auto action = onUpdate) // a copy: the action may clear itself
            action(*this);
    }
    void OnLateUpdate() override { Note("OnLateUpdate"); }
    void OnParentChanged() override { Note("OnParentChanged"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    // Called before the optional action in each handler, so the line is recorded even when the
    // action throws.
    void Note(const char* handler) {
        if (journal)
            journal->push_back((label.empty() ? Name() : label) + "." + handler);
    }
};

class Lifecycle : public testing::Test {
protected:
    Lifecycle() {
        journal = &log;
        world.GetTime().fixedDeltaTime = 1.f / 60.f; // one physics step per frame
    }
    // Runs before the members are destroyed, so handlers called while the world is torn down find
    // no journal and write nothing.
    ~Lifecycle() override { journal = nullptr; }

    // Leaves the vector empty but in place, so the journal pointer remains valid.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    // Declared before the world and therefore destroyed after it.
    std::vector<std::string> log;
    TestWorld world;
};

using Journal = std::vector<std::string>;

// Creation and enabling happen inside AddComponent, without a step. OnFirstFrame comes once, ahead
// of the physics step, and is missing from the second frame.
TEST_F(Lifecycle, AddingToActiveObjectCreatesAndEnablesAtOnceThenFirstFrameBeforeFrameHandlers) {
    SceneObject& a = world.CreateObject("A");
    a.AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Journal{"A.OnCreate", "A.OnEnable"}));
    world.Step(1);
    EXPECT_EQ(Take(), (Journal{"A.OnFirstFrame", "A.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate"}));
    world.Step(1);
    EXPECT_EQ(Take(), (Journal{"A.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate"}));
}

TEST_F(Lifecycle, ActivationChangesAsTable) {
    struct Case {
        const char* name;
        // Receives both objects and their recorders, so a case can change an object's active state
        // or a component's enabled state independently.
        std::function<void(SceneObject& parent, SceneObject& child, Recorder& p, Recorder& c)> act;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"deactivate parent disables both in hierarchy order",
         [](SceneObject& parent, SceneObject&, Recorder&, Recorder&) { parent.SetActive(false); },
         {"P.OnDisable", "C.OnDisable"}},
        {"deactivate child only",
         [](SceneObject&, SceneObject& child, Recorder&, Recorder&) { child.SetActive(false); },
         {"C.OnDisable"}},
        {"child inactive, then parent toggled: child stays silent",
         [](SceneObject& parent, SceneObject& child, Recorder&, Recorder&) {
             child.SetActive(false);
             // Drops the OnDisable caused by the case's own preparation, leaving only what
             // toggling the parent produces.
             journal->clear();
             parent.SetActive(false);
             parent.SetActive(true);
         },
         {"P.OnDisable", "P.OnEnable"}},
        {"disable component then deactivate: no second OnDisable",
         [](SceneObject& parent, SceneObject&, Recorder& p, Recorder&) {
             // P has already had its OnDisable here, so deactivation reaches only C. Reactivation
             // enables only C too, because P's component stays switched off.
             p.SetEnabled(false);
             parent.SetActive(false);
             parent.SetActive(true);
         },
         {"P.OnDisable", "C.OnDisable", "C.OnEnable"}},
        {"setting the same state twice does nothing",
         [](SceneObject& parent, SceneObject&, Recorder&, Recorder&) {
             parent.SetActive(true);
             parent.SetActive(false);
             parent.SetActive(false);
         },
         {"P.OnDisable", "C.OnDisable"}},
        {"reparenting under an inactive object disables",
         [](SceneObject& parent, SceneObject& child, Recorder&, Recorder&) {
             SceneObject& off = World::Current().CreateObject("Off");
             off.SetActive(false);
             // The child's own active flag is untouched: an inactive ancestor is enough to disable
             // it, and OnDisable comes before OnParentChanged.
             child.SetParent(&off);
         },
         {"C.OnDisable", "C.OnParentChanged"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A new world for each case keeps objects from earlier cases out of the journal.
        TestWorld local;
        journal = &log;
        SceneObject& parent = local.CreateObject("P");
        SceneObject& child = local.CreateObject("C", &parent);
        Recorder& p = parent.AddComponent<Recorder>();
        Recorder& c = child.AddComponent<Recorder>();
        // Discards the creation and enabling lines from the set-up.
        Take();
        tc.act(parent, child, p, c);
        EXPECT_EQ(Take(), tc.expected);
    }
}

TEST_F(Lifecycle, ComponentsOnInactiveObjectsAreCreatedByTheActivationThatFirstReachesThem) {
    SceneObject& parent = world.CreateObject("P");
    parent.SetActive(false);
    SceneObject& child = world.CreateObject("C", &parent);
    child.AddComponent<Recorder>();
    Recorder& disabled = parent.AddComponent<Recorder>();
    // Leaves no line, because the component has not been created yet and so cannot be disabled in
    // a way it would notice.
    disabled.SetEnabled(false);
    parent.AddComponent<Recorder>().label = "P2";
    world.Step(1);
    EXPECT_TRUE(Take().empty()) << "a component never created receives no handler";

    parent.SetActive(true);
    // Hierarchy order: the object's components in order, then its children. Disabled ones are created only.
    EXPECT_EQ(Take(), (Journal{"P.OnCreate", "P2.OnCreate", "P2.OnEnable", "C.OnCreate", "C.OnEnable"}));
    // The activation already created this component, so enabling it now adds OnEnable without a
    // second OnCreate.
    disabled.SetEnabled(true);
    EXPECT_EQ(Take(), (Journal{"P.OnEnable"}));
}

TEST_F(Lifecycle, NeverCreatedComponentGetsNoHandlerEvenWhenDestroyed) {
    SceneObject& off = world.CreateObject("Off");
    off.SetActive(false);
    off.AddComponent<Recorder>();
    world.Destroy(&off);
    // Destruction takes effect at the end of a frame, so a step is needed before the silence means
    // anything.
    world.Step(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateGetsItsFirstFrameNextFrame) {
    Recorder& a = world.Add<Recorder>("A");
    world.Step(1);
    // The action clears itself first, so later frames do not create further objects.
    a.onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        World::Current().CreateObject("B").AddComponent<Recorder>();
    };
    Take();
    world.Step(1);
    // B gets no OnLateUpdate here, although A's still follows in the same frame: a new component
    // joins the frame handlers only after its first frame has begun.
    EXPECT_EQ(Take(), (Journal{"A.OnPhysicsStep", "A.OnUpdate", "B.OnCreate", "B.OnEnable", "A.OnLateUpdate"}));
    world.Step(1);
    // Each phase visits all objects before the next phase starts, with OnFirstFrame ahead of the
    // physics step.
    EXPECT_EQ(Take(), (Journal{"B.OnFirstFrame", "A.OnPhysicsStep", "B.OnPhysicsStep", "A.OnUpdate", "B.OnUpdate",
                               "A.OnLateUpdate", "B.OnLateUpdate"}));
}

TEST_F(Lifecycle, DisabledBeforeFirstFrameGetsItWhenEnabledAgain) {
    Recorder& a = world.Add<Recorder>("A");
    a.SetEnabled(false);
    // Two frames pass while the component is created but disabled; they must not use up its
    // OnFirstFrame.
    world.Step(2);
    Take();
    a.SetEnabled(true);
    world.Step(1);
    EXPECT_EQ(Take(), (Journal{"A.OnEnable", "A.OnFirstFrame", "A.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate"}));
}

TEST_F(Lifecycle, DestroyDuringFrameSkipsLaterHandlersAndRunsDisableThenDestroyAtEndOfFrame) {
    Recorder& a = world.Add<Recorder>("A");
    Recorder& b = world.Add<Recorder>("B");
    world.Step(1);
    Ref<Recorder> bRef(&b);
    bool readableAfterMark = false;
    a.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        World::Current().Destroy(&b.Owner());
        b.label = "B"; // still writable until the end of the frame
        // Evaluated between marking and destruction. The query finds one recorder, A's, because
        // B's object is already marked.
        readableAfterMark = bRef && b.Owner().IsMarkedForDestruction() && World::Current().FindAll<Recorder>().size() == 1;
    };
    Take();
    world.Step(1);
    EXPECT_TRUE(readableAfterMark) << "a marked object stays readable, its Ref non-empty, and queries skip it";
    // B was marked during A.OnUpdate, so its physics step had already run while its own OnUpdate
    // and OnLateUpdate are skipped. Its last two handlers come after the whole frame.
    EXPECT_EQ(Take(), (Journal{"A.OnPhysicsStep", "B.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate", "B.OnDisable",
                               "B.OnDestroy"}));
    EXPECT_TRUE(bRef == nullptr);
    // An emptied Ref throws when dereferenced; the cast only discards the value of the expression.
    EXPECT_THROW(static_cast<void>(bRef->label), InvalidReferenceError);
}

TEST_F(Lifecycle, DestroyingParentRunsAllDisablesThenAllDestroysInHierarchyOrder) {
    SceneObject& p = world.CreateObject("P");
    SceneObject& c = world.CreateObject("C", &p);
    SceneObject& g = world.CreateObject("G", &c);
    p.AddComponent<Recorder>();
    c.AddComponent<Recorder>();
    // Created but disabled, so G later gets OnDestroy without an OnDisable.
    g.AddComponent<Recorder>().SetEnabled(false);
    Ref<SceneObject> gRef(&g);
    world.Step(1);
    Take();
    world.Destroy(&p);
    world.Destroy(&c); // already marked with its parent: nothing more
    // Marking alone does not empty a Ref; that happens when the object is destroyed at the end of
    // the frame.
    EXPECT_TRUE(gRef);
    world.Step(1);
    EXPECT_EQ(Take(), (Journal{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy", "G.OnDestroy"}));
    EXPECT_FALSE(gRef);
    EXPECT_TRUE(world.ActiveScene().RootObjects().empty());
}

TEST_F(Lifecycle, DestructionIsInMarkingOrderAndHandlersMayMarkMore) {
    Recorder& a = world.Add<Recorder>("A");
    Recorder& b = world.Add<Recorder>("B");
    Recorder& c = world.Add<Recorder>("C");
    world.Step(1);
    // Marks C while B is already being destroyed, which tests that the list of pending
    // destructions may grow during its processing.
    b.onDisable = [&](Recorder&) { World::Current().Destroy(&c); };
    Take();
    world.Destroy(&b);
    world.Destroy(&a);
    world.Step(1);
    const Journal log = Take();
    // A and C still receive frame handlers earlier in this step, so only the last six lines belong
    // to the destruction. C comes after A because it was marked last.
    const Journal tail(log.end() - 6, log.end());
    EXPECT_EQ(tail, (Journal{"B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsForScaledTime) {
    Recorder& a = world.Add<Recorder>("A");
    Ref<Recorder> ref(&a);
    world.GetTime().timeScale = 0.5f;
    world.Destroy(&a, 0.095f); // game time advances 1/120 s per frame: due in frame 12
    // After 11 frames 11/120 = 0.0917 s of game time have passed, after 12 frames 0.1 s. The delay
    // lies well between the two, so rounding cannot shift the result.
    world.Step(11);
    EXPECT_TRUE(ref);
    world.Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, QuitRunsApplicationQuitOnActiveEnabledComponentsThenDestroysEverything) {
    world.Add<Recorder>("A");
    world.Add<Recorder>("B").SetEnabled(false);
    world.Step(1);
    Take();
    world.Quit();
    // Quit does its work at once, without a step. B is disabled, so it gets neither
    // OnApplicationQuit nor OnDisable, but it was created and therefore gets OnDestroy.
    EXPECT_EQ(Take(), (Journal{"A.OnApplicationQuit", "A.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
}

TEST_F(Lifecycle, HandlerExceptionIsLoggedWithTypeAndHandlerAndTheFrameGoesOn) {
    LogCapture capture;
    Recorder& a = world.Add<Recorder>("A");
    world.Add<Recorder>("B");
    // Thrown on each update of A; the world has to catch it, or Step would end the test.
    a.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    world.Step(1);
    EXPECT_TRUE(capture.Contains("OnUpdate: boom"));
    EXPECT_TRUE(capture.Contains("Recorder"));
    // B updates after A in the same phase, so its line shows that the exception stopped only A's
    // handler.
    EXPECT_NE(std::find(log.begin(), log.end(), "B.OnUpdate"), log.end());
}

TEST_F(Lifecycle, ComponentWhoseCreationThrewIsDisabledAndReceivesNoLaterHandler) {
    LogCapture capture;
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& a = world.CreateObject("A");
    Recorder::onCreate = [](Recorder& r) {
        // Only A's creation fails; B goes through the same action and is created normally.
        if (r.Owner().Name() == "A")
            throw std::runtime_error("half made");
    };
    Recorder& broken = a.AddComponent<Recorder>();
    world.Add<Recorder>("B");
    // The action is static and would otherwise run for recorders in later tests.
    Recorder::onCreate = nullptr;
    EXPECT_EQ(Take(), (Journal{"A.OnCreate", "B.OnCreate", "B.OnEnable"}));
    ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
    const LogEntry& line = capture.Entries().front();
    // The message names type, handler and exception text, while the object is named in the
    // separate context field.
    EXPECT_NE(line.message.find("Recorder.OnCreate: half made"), std::string::npos) << line.message;
    EXPECT_NE(line.context.find("'A'"), std::string::npos) << line.context;
    EXPECT_FALSE(broken.Enabled());
    EXPECT_TRUE(broken.CreationFailed());

    world.Step(2);
    // From here on the test tries what would normally trigger handlers: enabling, toggling the
    // object, reparenting, destroying and quitting. None of it may revive a component whose
    // creation failed.
    broken.SetEnabled(true);
    a.SetActive(false);
    a.SetActive(true);
    a.SetParent(&parent);
    world.Step(1);
    world.Destroy(&broken);
    world.Step(1);
    world.Quit();
    for (const std::string& entry : Take())
        EXPECT_FALSE(entry.starts_with("A.")) << entry;
    // Still the one error from the creation: the later steps must not log the failure again.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

} // namespace

namespace {

TEST_F(Lifecycle, UpdateOrderFollowsHierarchyChangesBetweenFrames) {
    Recorder& a = world.Add<Recorder>("A");
    Recorder& b = world.Add<Recorder>("B");
    world.Step(1);
    // Keeps only the OnUpdate lines, in order, and drops the rest, so the expectations do not
    // depend on enabling, reparenting or destruction lines.
    auto updates = [&] {
        Journal only;
        for (const std::string& line : Take())
            if (line.ends_with(".OnUpdate"))
                only.push_back(line);
        return only;
    };
    updates();
    // Moves B ahead of A among the root objects; the next frame has to follow the new order, not
    // the order of creation.
    b.Owner().SetAsFirstSibling();
    world.Step(1);
    EXPECT_EQ(updates(), (Journal{"B.OnUpdate", "A.OnUpdate"}));
    a.Owner().SetParent(&b.Owner());
    // Disables B's component but not its object, so the child A stays active and keeps updating.
    b.SetEnabled(false);
    world.Step(1);
    EXPECT_EQ(updates(), (Journal{"A.OnUpdate"}));
    b.SetEnabled(true);
    // Marked before the step, so A misses this whole frame and is destroyed at its end.
    world.Destroy(&a.Owner());
    world.Step(1);
    EXPECT_EQ(updates(), (Journal{"B.OnUpdate"}));
    // A second frame checks the order once more after A has actually been removed.
    world.Step(1);
    EXPECT_EQ(updates(), (Journal{"B.OnUpdate"}));
}

} // namespace
