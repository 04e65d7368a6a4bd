/*
 * Checks what Instantiate copies when it clones an object, a component or a prefab template. A
 * probe component holds references in several shapes (single, in a list, in a map, inside a nested
 * struct, through an interface, as an event target), and the tests point some into the cloned tree
 * and some out of it. Afterwards they compare identity: a reference into the tree must now name
 * the clone's counterpart, one that leads out must be unchanged. Counters on the probe show which
 * handlers and callbacks ran, and on which copy.
 */
#include "TempContent.h"
#include "engine/core/Assets.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace clonetest {

using namespace engine;

// Puts references one level down, so cloning has to follow a struct's own Reflect to find them;
// CloneProbe holds it both directly and as list elements.
struct Links {
    std::vector<Ref<SceneObject>> objects;
    void Reflect(Fields& f) { f("objects", objects); }
};

// References may name a component by an interface it implements.
class IPingable {
public:
    virtual ~IPingable() = default;
    virtual void Ping() = 0;
};

// Has two bases, so the IPingable part of a probe sits at a different address from the component
// itself. A remapped Pingable must arrive at the interface part of the matching component.
class CloneProbe : public Component, public IPingable {
public:
    int Value = 0;
    Ref<SceneObject> Sibling;
    Ref<SceneObject> Outside;
    Ref<CloneProbe> Self;
    Ref<Transform> ChildTransform;
    Ref<IPingable> Pingable;
    Links links;
    std::vector<Links> linkList;
    std::map<std::string, Ref<SceneObject>> named;
    Event<> OnHit;
    std::string runtimeOnly = "original"; // not reflected, so not copied

    // Left out of Reflect like the two below, so a clone starts at zero whatever the original had
    // counted.
    int creates = 0;
    int pings = 0;
    bool siblingInCloneAtCreate = false;

    void Reflect(Fields& f) override {
        f("Value", Value);
        f("Sibling", Sibling);
        f("Outside", Outside);
        f("Self", Self);
        f("ChildTransform", ChildTransform);
        f("Pingable", Pingable);
        f("links", links);
        f("linkList", linkList);
        f("named", named);
        f("OnHit", OnHit);
    }
    // Records where Sibling pointed at the moment the handler ran. In a clone whose Sibling still
    // named the original's child, that child's parent would be the original root, neither the new
    // owner nor the new owner's parent, and the flag would stay false.
    void OnCreate() override {
        ++creates;
        if (SceneObject* s = Sibling.Get())
            siblingInCloneAtCreate = s->Parent() == &Owner() || s->Parent() == Owner().Parent();
    }
    void Ping() override { ++pings; }
    static void Operations(OperationTable<CloneProbe>& table) { table.Add("Ping", &CloneProbe::Ping); }
};
ENGINE_COMPONENT(CloneProbe);

} // namespace clonetest

namespace engine {
namespace {

using clonetest::CloneProbe;
using clonetest::IPingable;
using clonetest::Links;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    if (glm::length(a - b) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult Near(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between them, so 1 - 1e-5 accepts a difference of about half a degree.
    if (std::abs(glm::dot(a, b)) > 1.f - 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

class CloneTest : public ::testing::Test {
protected:
    TestWorld world_;
};

TEST_F(CloneTest, ReferencesIntoTheCloneMoveToTheCloneAndReferencesOutsideStay) {
    SceneObject& outside = world_.CreateObject("World");
    CloneProbe& outsideProbe = outside.AddComponent<CloneProbe>();
    SceneObject& root = world_.CreateObject("Root");
    SceneObject& a = world_.CreateObject("A", &root);
    SceneObject& b = world_.CreateObject("B", &root);
    CloneProbe& probeA = a.AddComponent<CloneProbe>();
    CloneProbe& probe = root.AddComponent<CloneProbe>();
    probe.Value = 42;
    probe.Sibling = &a;
    probe.Outside = &outside;
    probe.Self = &probe;
    probe.ChildTransform = &b.GetTransform();
    probe.Pingable = static_cast<IPingable*>(&probeA);
    probe.links.objects = {&a, &outside, &root};
    probe.linkList = {Links{{&b}}};
    probe.named = {{"a", &a}, {"w", &outside}};
    // Two bound targets, one inside the tree and one outside, so one Invoke on the copy shows both
    // outcomes.
    probe.OnHit.Bind(probeA, "Ping");
    probe.OnHit.Bind(outsideProbe, "Ping");
    int codeCalls = 0;
    probe.OnHit.Add([&] { ++codeCalls; });
    probe.runtimeOnly = "changed";

    SceneObject& clone = Instantiate(root);
    ASSERT_NE(&clone, &root);
    SceneObject* cloneA = clone.Find("A");
    SceneObject* cloneB = clone.Find("B");
    CloneProbe* copy = clone.GetComponent<CloneProbe>();
    ASSERT_TRUE(cloneA && cloneB && copy);

    EXPECT_EQ(copy->Value, 42);
    EXPECT_EQ(copy->runtimeOnly, "original");
    EXPECT_EQ(copy->Sibling.Get(), cloneA);
    EXPECT_EQ(copy->Outside.Get(), &outside);
    EXPECT_EQ(copy->Self.Get(), copy);
    EXPECT_EQ(copy->ChildTransform.Get(), &cloneB->GetTransform());
    EXPECT_EQ(copy->Pingable.Get(), static_cast<IPingable*>(cloneA->GetComponent<CloneProbe>()));
    // List order is kept while each element is decided on its own: a and root become their clones,
    // outside stays.
    EXPECT_EQ(copy->links.objects, (std::vector<Ref<SceneObject>>{cloneA, &outside, &clone}));
    ASSERT_EQ(copy->linkList.size(), 1u);
    EXPECT_EQ(copy->linkList[0].objects, (std::vector<Ref<SceneObject>>{cloneB}));
    EXPECT_EQ(copy->named.at("a").Get(), cloneA);
    EXPECT_EQ(copy->named.at("w").Get(), &outside);
    EXPECT_EQ(copy->creates, 1);
    EXPECT_TRUE(copy->siblingInCloneAtCreate) << "OnCreate runs after the references are remapped";

    // Raised on the copy: the binding to A now reaches the cloned A, the one to World still
    // reaches the original object.
    copy->OnHit.Invoke();
    EXPECT_EQ(cloneA->GetComponent<CloneProbe>()->pings, 1);
    EXPECT_EQ(outsideProbe.pings, 1);
    EXPECT_EQ(probeA.pings, 0);
    EXPECT_EQ(codeCalls, 0) << "callbacks added by code stay with the original";

    EXPECT_EQ(probe.Sibling.Get(), &a) << "the original is untouched";
    EXPECT_EQ(probe.Self.Get(), &probe);
}

TEST_F(CloneTest, InstantiatingAComponentClonesItsObjectAndReturnsTheMatchingComponent) {
    SceneObject& root = world_.CreateObject("Root");
    SceneObject& a = world_.CreateObject("A", &root);
    a.AddComponent<CloneProbe>().Value = 1;
    // A second component of the same type, so finding the match by type alone would return the one
    // whose Value is 1.
    CloneProbe& second = a.AddComponent<CloneProbe>();
    second.Value = 2;
    second.Outside = &root; // outside the cloned object, so it stays

    CloneProbe& copy = Instantiate(second);
    EXPECT_NE(&copy, &second);
    EXPECT_EQ(copy.Value, 2);
    EXPECT_EQ(copy.Owner().Name(), "A");
    // A's parent is not taken over: without a parent argument the clone becomes a root of the
    // active scene.
    EXPECT_EQ(copy.Owner().Parent(), nullptr);
    EXPECT_EQ(copy.Owner().GetScene(), &world_.ActiveScene());
    // Index 1 because the whole object was cloned, with both probes in their order.
    EXPECT_EQ(copy.Owner().GetComponents<CloneProbe>()[1], &copy);
    EXPECT_EQ(copy.Outside.Get(), &root);
}

TEST_F(CloneTest, PlacementKeepsLocalValuesUnderAParentAndWorldValuesWithout) {
    SceneObject& parent = world_.CreateObject("P");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    // The parent's scale is uniform, so the child's world scale is a plain product: 2 times (1, 1,
    // 3) gives the (2, 2, 6) expected of the free clone.
    parent.GetTransform().SetLocalScale(glm::vec3(2));
    SceneObject& original = world_.CreateObject("O", &parent);
    const glm::quat localRotation = Transform::FromEuler({0, 0, 30});
    original.GetTransform().SetLocalPosition({1, 2, 3});
    original.GetTransform().SetLocalRotation(localRotation);
    original.GetTransform().SetLocalScale({1, 1, 3});
    SceneObject& other = world_.CreateObject("Q");
    other.GetTransform().SetLocalPosition({-5, 0, 0});
    other.GetTransform().SetLocalEulerAngles({90, 0, 0});

    SceneObject& free = Instantiate(original);
    EXPECT_EQ(free.Parent(), nullptr);
    EXPECT_TRUE(Near(free.GetTransform().Position(), original.GetTransform().Position()));
    EXPECT_TRUE(Near(free.GetTransform().Rotation(), original.GetTransform().Rotation()));
    EXPECT_TRUE(Near(free.GetTransform().LocalScale(), glm::vec3(2, 2, 6)));

    SceneObject& underOther = Instantiate(original, &other);
    EXPECT_EQ(underOther.Parent(), &other);
    // Exact comparison, not Near: the local values are to be taken over as they are, so under Q
    // the world position changes.
    EXPECT_EQ(underOther.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(underOther.GetTransform().LocalRotation(), original.GetTransform().LocalRotation());
    EXPECT_EQ(underOther.GetTransform().LocalScale(), glm::vec3(1, 1, 3));
    EXPECT_FALSE(Near(underOther.GetTransform().Position(), original.GetTransform().Position()));

    const glm::vec3 position(4, 5, 6);
    const glm::quat rotation = Transform::FromEuler({10, 20, 30});
    SceneObject& posed = Instantiate(original, position, rotation);
    EXPECT_TRUE(Near(posed.GetTransform().Position(), position));
    EXPECT_TRUE(Near(posed.GetTransform().Rotation(), rotation));

    // The given pose is in world space even with a parent. Q is moved and turned, so a pose stored
    // as local values would end up elsewhere; the scale stays the original's local one.
    SceneObject& posedUnder = Instantiate(original, position, rotation, &other);
    EXPECT_EQ(posedUnder.Parent(), &other);
    EXPECT_TRUE(Near(posedUnder.GetTransform().Position(), position));
    EXPECT_TRUE(Near(posedUnder.GetTransform().Rotation(), rotation));
    EXPECT_EQ(posedUnder.GetTransform().LocalScale(), glm::vec3(1, 1, 3));
}

TEST_F(CloneTest, NamesTagsLayersAndActiveAndEnabledFlagsAreKept) {
    SceneObject& root = world_.CreateObject("Enemy");
    root.SetTag("Foe");
    root.SetLayer(9);
    SceneObject& off = world_.CreateObject("Off", &root);
    off.AddComponent<CloneProbe>();
    off.SetActive(false);
    SceneObject& on = world_.CreateObject("On", &root);
    on.AddComponent<CloneProbe>().SetEnabled(false);

    SceneObject& clone = Instantiate(root);
    EXPECT_EQ(clone.Name(), "Enemy");
    EXPECT_EQ(clone.Tag(), "Foe");
    EXPECT_EQ(clone.Layer(), 9);
    SceneObject* cloneOff = clone.Find("Off");
    ASSERT_NE(cloneOff, nullptr);
    EXPECT_FALSE(cloneOff->ActiveSelf());
    EXPECT_EQ(cloneOff->GetComponent<CloneProbe>()->creates, 0) << "nothing runs on an inactive clone";
    CloneProbe* disabled = clone.Find("On")->GetComponent<CloneProbe>();
    EXPECT_FALSE(disabled->Enabled());
    EXPECT_FALSE(disabled->IsActiveAndEnabled());

    // Off is cloned without its parent here, and its own inactive flag comes along; OnCreate waits
    // until SetActive(true).
    SceneObject& offClone = Instantiate(off);
    EXPECT_FALSE(offClone.ActiveSelf());
    EXPECT_FALSE(offClone.ActiveInHierarchy());
    offClone.SetActive(true);
    EXPECT_EQ(offClone.GetComponent<CloneProbe>()->creates, 1);
}

TEST(CloneFromPrefab, EachInstanceOfATemplateGetsItsOwnInsideReferencesAndTheTemplateNoHandlers) {
    volleytest::TempContent content;
    content.Write("prefabs/pair", R"({"name": "Pair",
        "components": [{"type": "CloneProbe", "Sibling": {"ref": "Left"}, "Pingable": {"ref": "Left"}, "OnHit": [{"target": {"ref": "Left"}, "call": "Ping"}]}],
        "children": [{"name": "Left", "components": [{"type": "CloneProbe"}]}]})");
    TestWorld world{TestWorldOptions{content.Dir()}};
    const SceneObject* prefab = Assets::LoadPrefab("prefabs/pair");
    ASSERT_NE(prefab, nullptr);

    SceneObject& first = Instantiate(*prefab);
    SceneObject& second = Instantiate(*prefab);
    // Both clones exist before either is checked, so a reference or event target shared with the
    // other instance or the template would show as a wrong pointer or a second ping.
    for (SceneObject* clone : {&first, &second}) {
        CloneProbe* probe = clone->GetComponent<CloneProbe>();
        EXPECT_EQ(probe->Sibling.Get(), clone->Find("Left"));
        EXPECT_EQ(probe->Pingable.Get(),
                  static_cast<IPingable*>(clone->Find("Left")->GetComponent<CloneProbe>()));
        EXPECT_EQ(probe->creates, 1);
        probe->OnHit.Invoke();
        EXPECT_EQ(clone->Find("Left")->GetComponent<CloneProbe>()->pings, 1);
    }
    world.Step(1);
    EXPECT_EQ(prefab->GetComponent<CloneProbe>()->creates, 0);
    EXPECT_EQ(prefab->Find("Left")->GetComponent<CloneProbe>()->pings, 0);
}

} // namespace
} // namespace engine
