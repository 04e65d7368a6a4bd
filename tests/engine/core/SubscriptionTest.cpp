#include "engine/core/Subscription.h"

#include "engine/core/Callbacks.h"
#include "engine/core/Event.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(Subscription, EndsWithItsHandleAndFollowsMoves) {
    Event<int> event;
    int calls = 0;
    {
        Subscription s = event.Subscribe([&](int) { ++calls; });
        EXPECT_TRUE(s.Active());
        event.Invoke(1);
    }
    event.Invoke(2);
    EXPECT_EQ(calls, 1) << "destroying the handle removes the callback";

    Subscription first = event.Subscribe([&](int) { calls += 10; });
    Subscription moved = std::move(first);
    EXPECT_FALSE(first.Active());
    first.Reset(); // a moved-from handle ends nothing
    event.Invoke(3);
    EXPECT_EQ(calls, 11) << "the callback moved with the handle";

    Subscription other = event.Subscribe([&](int) { calls += 100; });
    moved = std::move(other); // assigning ends the callback the handle held
    event.Invoke(4);
    EXPECT_EQ(calls, 111);
    moved.Reset();
    moved.Reset();
    EXPECT_FALSE(moved.Active());
    event.Invoke(5);
    EXPECT_EQ(calls, 111);
    EXPECT_EQ(event.Listeners().Count(), 0u);

    Subscription cleared = event.Subscribe([&](int) {});
    event.Listeners().Clear();
    EXPECT_FALSE(cleared.Active()) << "a cleared list holds the callback no more";
}

// Run under AddressSanitizer in CI: a handle must never reach a list that is gone.
TEST(Subscription, OutlivesItsListAndFollowsTheListWhenItMoves) {
    Subscription outliving;
    {
        auto event = std::make_unique<Event<>>();
        outliving = event->Subscribe([] {});
        EXPECT_TRUE(outliving.Active());
    }
    EXPECT_FALSE(outliving.Active());
    outliving.Reset();

    int calls = 0;
    Callbacks<> original;
    Subscription s = original.Subscribe([&] { ++calls; });
    auto moved = std::make_unique<Callbacks<>>(std::move(original));
    moved->Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.Active());
    s.Reset();
    moved->Raise();
    EXPECT_EQ(calls, 1) << "the handle removed the callback from the list it moved to";

    // Assigned over, a list's own subscriptions go with its entries and those of the list moved in follow.
    Callbacks<> target;
    Subscription targets = target.Subscribe([&] { calls += 10; });
    Subscription movers = moved->Subscribe([&] { calls += 100; });
    target = std::move(*moved);
    moved.reset();
    EXPECT_FALSE(targets.Active());
    target.Raise();
    EXPECT_EQ(calls, 101);
    movers.Reset();
    target.Raise();
    EXPECT_EQ(calls, 101);

    // A copy is a snapshot: a subscription ends on the list it was made on, not in the copy.
    Subscription copied = target.Subscribe([&] { calls += 1000; });
    const Callbacks<> copy = target;
    copied.Reset();
    target.Raise();
    copy.Raise();
    EXPECT_EQ(calls, 1101);
}

TEST(Subscription, EndingDuringARaiseFollowsTheListsRule) {
    // Each callback's state lives on the heap, so reading it after its entry went would show under ASan.
    std::vector<std::string> calls;
    auto event = std::make_unique<Event<>>();
    Subscription self, other, last;
    self = event->Subscribe([&calls, &self, name = std::string("self")] {
        self.Reset();
        calls.push_back(name); // the running callback outlives its own removal
    });
    event->Add([&] { other.Reset(); });
    other = event->Subscribe([&calls, name = std::string("other")] { calls.push_back(name); });
    last = event->Subscribe([&] {
        calls.push_back("last");
        event.reset(); // the list itself goes in the middle of its raise
    });
    event->Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "other", "last"}))
        << "a raise calls the callbacks it began with";
    EXPECT_FALSE(self.Active());
    EXPECT_FALSE(other.Active());
    EXPECT_FALSE(last.Active()) << "the list is gone";
    last.Reset();

    // From the next raise on, what ended is not called.
    Event<> again;
    calls.clear();
    Subscription later = again.Subscribe([&] { calls.push_back("later"); });
    again.Add([&] { later.Reset(); });
    again.Invoke();
    again.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"later"});
}

class Publisher : public Component {
public:
    Event<int> OnValue;
};

class Listener : public Component {
public:
    Ref<Publisher> Source;
    std::vector<int> heard;
    void OnEnable() override {
        if (Source)
            Listen(Source->OnValue, [this](int v) { heard.push_back(v); });
    }
};

TEST(Subscription, AComponentListensUntilItIsDisabledOrDestroyed) {
    TestWorld world;
    Publisher& publisher = world.CreateObject("Publisher").AddComponent<Publisher>();
    SceneObject& listenerObject = world.CreateObject("Listener");
    listenerObject.SetActive(false);
    Listener& listener = listenerObject.AddComponent<Listener>();
    listener.Source = Ref<Publisher>(&publisher);
    listenerObject.SetActive(true);

    publisher.OnValue.Invoke(1);
    listener.SetEnabled(false);
    publisher.OnValue.Invoke(2);
    listener.SetEnabled(true); // listens once again, not twice
    publisher.OnValue.Invoke(3);
    listenerObject.SetActive(false);
    publisher.OnValue.Invoke(4);
    listenerObject.SetActive(true);
    EXPECT_EQ(listener.heard, (std::vector<int>{1, 3}));
    EXPECT_EQ(publisher.OnValue.Listeners().Count(), 1u);

    world.Destroy(&listenerObject);
    world.Step(1);
    EXPECT_EQ(publisher.OnValue.Listeners().Count(), 0u) << "a destroyed listener leaves nothing behind";

    // The publisher goes first; the listener's handle, ended at its own destruction, finds nothing.
    Listener& second = world.CreateObject("Second").AddComponent<Listener>();
    second.Source = Ref<Publisher>(&publisher);
    second.SetEnabled(false);
    second.SetEnabled(true);
    world.Destroy(&publisher.Owner());
    world.Step(1);
    world.Destroy(&second.Owner());
    world.Step(1);
}

} // namespace
