/*
 * Exercises the scene object model: callback lists, references, component queries, hooks, scenes
 * and layers. Apart from the callback test, each test builds its own TestWorld, sets up a small
 * hierarchy in it and checks what the calls return or what the test components recorded.
 * Destroying takes effect in two stages that the tests keep apart: a marked object drops out of
 * queries and hooks at once, while references to destroyed things are checked for emptiness only
 * after Step has run.
 */
#include "engine/core/Callbacks.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Not derived from Component, so looking it up checks that queries and SendUpward also match a
// type that a component implements on the side.
class ITouchable {
public:
    virtual ~ITouchable() = default;
    virtual void Touch() = 0;
};

// Registers no operations and is not an ITouchable, so hooks and touch queries have to pass over
// it.
class Plain : public Component {};

// Records what reached it: touches counts the SendUpward calls, and hooks logs the SendHook
// deliveries in order together with their argument.
class Touchable : public Component, public ITouchable {
public:
    int touches = 0;
    std::vector<std::string> hooks;
    void Touch() override { ++touches; }
    void OnOpen() { hooks.push_back("OnOpen"); }
    void SetScore(int score) { hooks.push_back("SetScore " + std::to_string(score)); }
    // Ties each hook name to a method. SendHook("SetScore", Value(3)) arrives as SetScore(3) and
    // logs "SetScore 3"; a name that is not in the table reaches nothing.
    static void Operations(OperationTable<Touchable>& ops) {
        ops.Add("OnOpen", &Touchable::OnOpen);
        ops.Add("SetScore", &Touchable::SetScore);
    }
};

TEST(Callbacks, RaiseUsesTheListAsItWasWhenTheRaiseBegan) {
    Callbacks<int> list;
    std::vector<std::string> calls;
    // Declared before the first callback because that callback captures it by reference, though it
    // is only assigned afterwards.
    Subscription second;
    list.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset();                                                         // still called in this raise
        list.Add([&](int w) { calls.push_back("late " + std::to_string(w)); }); // not called in this raise
    });
    second = list.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    list.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));

    // By now the list holds "first" and "late", since "second" was removed during the raise. The
    // first callback captured the original list, not this copy, so raising the snapshot adds a new
    // entry to the list that has just been cleared, which makes its count 1.
    const Callbacks<int> snapshot = list;
    list.Clear();
    calls.clear();
    snapshot.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"})) << "a copy keeps the entries it had";
    EXPECT_EQ(list.Count(), 1u) << "the cleared list only has what the snapshot's raise added to it";

    // Changes to a list that nothing else holds are made in place; a copy taken before them keeps
    // its entries through adds and removes on either side.
    Callbacks<int> grown;
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < 4; ++i)
        subscriptions.push_back(grown.Subscribe(
            [&calls, i](int v) { calls.push_back(std::to_string(i) + ":" + std::to_string(v)); }));
    const Callbacks<int> before = grown;
    // Entries 0 to 3 lose 1, gain "added", then lose 3, leaving 0, 2 and "added". Removing 3 after
    // the others have shifted checks that a subscription still finds its own entry.
    subscriptions[1].Reset();
    grown.Add([&calls](int v) { calls.push_back("added:" + std::to_string(v)); });
    subscriptions[3].Reset();
    calls.clear();
    before.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:3", "1:3", "2:3", "3:3"}));
    calls.clear();
    grown.Raise(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"0:4", "2:4", "added:4"}));
}

TEST(Refs, EmptyAfterDestructionAndInstanceIdsAreUnique) {
    TestWorld world;
    SceneObject& o = world.CreateObject("O");
    Plain& plain = o.AddComponent<Plain>();
    Ref<SceneObject> objectRef(&o);
    Ref<Component> componentRef(&plain);
    Ref<Plain> copy = Ref<Plain>(&plain);
    EXPECT_NE(o.InstanceId(), plain.InstanceId());
    EXPECT_NE(o.InstanceId(), o.GetTransform().InstanceId());
    EXPECT_TRUE(componentRef == copy.Get());
    // The referenced component is a Plain, so the cast to an unrelated component type gives null
    // instead of throwing.
    EXPECT_EQ(componentRef.As<Touchable>(), nullptr);

    world.Destroy(&plain);
    world.Step(1);
    EXPECT_TRUE(componentRef == nullptr);
    EXPECT_TRUE(copy == nullptr);
    EXPECT_TRUE(objectRef) << "destroying a component leaves its object";
    EXPECT_EQ(o.GetComponent<Plain>(), nullptr);
    // Using an emptied reference throws; comparing it with nullptr does not. A reference that was
    // never set, below, behaves the same way.
    EXPECT_THROW(copy->Owner(), InvalidReferenceError);

    Ref<Plain> never;
    EXPECT_TRUE(never == nullptr);
    EXPECT_THROW(*never, InvalidReferenceError);
}

TEST(Queries, HierarchyOrderInterfacesAndMarkedObjectsSkipped) {
    TestWorld world;
    SceneObject& a = world.CreateObject("A");
    SceneObject& a1 = world.CreateObject("A1", &a);
    SceneObject& a2 = world.CreateObject("A2", &a);
    SceneObject& b = world.CreateObject("B");
    Touchable& tA1 = a1.AddComponent<Touchable>();
    Touchable& tA2 = a2.AddComponent<Touchable>();
    Touchable& tB = b.AddComponent<Touchable>();
    // A2 is now the inactive object that the queries below skip unless they are passed true.
    a2.SetActive(false);
    b.SetTag("Player");

    EXPECT_EQ(a.GetComponentInChildren<ITouchable>(), &tA1);
    EXPECT_EQ(a.GetComponentsInChildren<ITouchable>().size(), 1u);
    EXPECT_EQ(a.GetComponentsInChildren<ITouchable>(true), (std::vector<ITouchable*>{&tA1, &tA2}));
    EXPECT_EQ(a2.GetComponentInParent<Touchable>(), nullptr) << "inactive objects are skipped by default";
    // The upward search begins at the object itself, so A2 finds its own component once inactive
    // objects are allowed.
    EXPECT_EQ(a2.GetComponentInParent<Touchable>(true), &tA2);
    EXPECT_EQ(world.FindAll<Touchable>(), (std::vector<Touchable*>{&tA1, &tB}));
    EXPECT_EQ(world.FindAll<Touchable>(true), (std::vector<Touchable*>{&tA1, &tA2, &tB}));
    EXPECT_EQ(world.FindFirst<Touchable>(), &tA1);
    EXPECT_EQ(world.FindWithTag("Player"), &b);

    tA1.SetEnabled(false);
    EXPECT_EQ(world.FindFirst<Touchable>(), &tB) << "the first enabled component";
    // There is no Step before the checks, so the mark alone has to hide B. With A1's component
    // disabled and A2 inactive, FindFirst has nothing left to return.
    world.Destroy(&b);
    EXPECT_EQ(world.FindFirst<Touchable>(), nullptr);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(world.ActiveScene().RootObjects(), (std::vector<SceneObject*>{&a}));
}

TEST(Hooks, SentInComponentOrderOnlyToActiveUnmarkedObjects) {
    TestWorld world;
    SceneObject& o = world.CreateObject("Panel");
    Touchable& first = o.AddComponent<Touchable>();
    o.AddComponent<Plain>();
    Touchable& second = o.AddComponent<Touchable>();
    o.SendHook("OnOpen");
    o.SendHook("SetScore", Value(3));
    o.SendHook("NoSuchHook"); // no receiver: no error
    EXPECT_EQ(first.hooks, (std::vector<std::string>{"OnOpen", "SetScore 3"}));
    EXPECT_EQ(second.hooks, first.hooks);

    o.SetActive(false);
    o.SendHook("OnOpen");
    // Activated again so that the last send can only be held back by the destroy mark, not by
    // inactivity. The count stays at the 2 hooks received earlier.
    o.SetActive(true);
    world.Destroy(&o);
    o.SendHook("OnOpen");
    EXPECT_EQ(first.hooks.size(), 2u);
}

TEST(Hooks, SendUpwardStopsAtTheFirstObjectWithReceivers) {
    TestWorld world;
    SceneObject& top = world.CreateObject("Top");
    SceneObject& middle = world.CreateObject("Middle", &top);
    SceneObject& leaf = world.CreateObject("Leaf", &middle);
    Touchable& topT = top.AddComponent<Touchable>();
    Touchable& m1 = middle.AddComponent<Touchable>();
    Touchable& m2 = middle.AddComponent<Touchable>();
    // Middle now has one enabled and one disabled receiver, and the enabled one is enough to stop
    // the climb before Top.
    m2.SetEnabled(false);

    EXPECT_TRUE(leaf.SendUpward<ITouchable>([](ITouchable& t) { t.Touch(); }));
    EXPECT_EQ(m1.touches, 1);
    EXPECT_EQ(m2.touches, 0) << "disabled components are not called";
    EXPECT_EQ(topT.touches, 0);

    // With both of its receivers disabled, Middle no longer counts as having any, so the call
    // climbs on to Top.
    m1.SetEnabled(false);
    EXPECT_TRUE(leaf.SendUpward<ITouchable>([](ITouchable& t) { t.Touch(); }));
    EXPECT_EQ(topT.touches, 1);
    // The return value tells whether a receiver was found; no object here has a Plain.
    EXPECT_FALSE(top.SendUpward<Plain>([](Plain&) {}));
}

TEST(Scenes, SeveralScenesKeptObjectsAndUnloading) {
    TestWorld world;
    Scene& first = world.ActiveScene();
    SceneObject& kept = world.CreateObject("Kept");
    SceneObject& gone = world.CreateObject("Gone");
    Touchable& t = gone.AddComponent<Touchable>();
    Ref<Touchable> ref(&t);
    world.KeepAcrossSceneLoads(kept);
    Scene& second = world.CreateScene("Second");
    // CreateObject puts new objects in the active scene, so this has to come before InSecond is
    // created.
    world.SetActiveScene(second);
    SceneObject& inSecond = world.CreateObject("InSecond");
    EXPECT_EQ(inSecond.GetScene(), &second);

    world.UnloadScene(first);
    EXPECT_TRUE(ref) << "unloading takes effect at the end of the frame";
    world.Step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(kept.GetScene()->Name(), "KeptAcrossLoads");
    EXPECT_EQ(world.Scenes().size(), 2u);
    EXPECT_EQ(&world.ActiveScene(), &second);
}

TEST(Layers, RangeIsChecked) {
    TestWorld world;
    SceneObject& o = world.CreateObject("O");
    // 31 is the highest layer accepted and 32 the first one refused.
    o.SetLayer(31);
    EXPECT_EQ(o.Layer(), 31);
    EXPECT_THROW(o.SetLayer(32), IndexOutOfRangeError);
}

} // namespace
