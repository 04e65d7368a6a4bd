/*
 * Checks which object answers as a manager's Instance for each kind of singleton base, from
 * creation through destruction to the load of a new world. The typed tests run the same cases on
 * the two plain bases, where the first one created registers itself and a search through the
 * active objects is the fallback. TimeScaleManager relies on the search alone. The embedded kind
 * is a wrapper held by its owner, which detaches the first owner from its parent and scene and
 * destroys the objects of later ones.
 */
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "src/core/ComponentSingleton.h"
#include "src/core/ComponentSingletonEmbedded.h"
#include "src/core/SimpleSingleton.h"
#include "src/core/StaticUtility.h"
#include "src/core/TimeScaleManager.h"

#include <gtest/gtest.h>
#include <memory>

using namespace arcade;

namespace {

class SimpleManager : public SimpleSingleton<SimpleManager> {};
class ComponentManager : public ComponentSingleton<ComponentManager> {};

// Reads a manager's Instance from inside its own OnCreate, the way a manager created earlier in the
// same load would.
template <class Manager> class InstanceReader : public Component {
public:
    // Null until OnCreate runs, so a reader that was never created cannot pass for one that found
    // the manager.
    Manager* seen = nullptr;
    void OnCreate() override { seen = Manager::Instance().Get(); }
};

template <class Manager> class SingletonBases : public testing::Test {};
using Bases = testing::Types<SimpleManager, ComponentManager>;
TYPED_TEST_SUITE(SingletonBases, Bases);

TYPED_TEST(SingletonBases, TheFirstCreatedStaysTheInstanceAndASecondIsLeftAlone) {
    TestWorld world;
    // The second is earlier in hierarchy order, so a search would find it: registration must win.
    SceneObject& early = world.CreateObject("Early");
    early.SetActive(false);
    // A component on an inactive object is not created until the object is activated, so the
    // manager added to "Late" on the next line is the first to register.
    auto& second = early.AddComponent<TypeParam>();
    auto& first = world.Add<TypeParam>("Late");
    early.SetActive(true);

    EXPECT_EQ(TypeParam::Instance().Get(), &first);
    // A frame is run because destruction takes effect during a step; a second manager that removed
    // itself would be gone by now.
    world.Step(1);
    EXPECT_FALSE(second.IsMarkedForDestruction());
    EXPECT_TRUE(second.IsActiveAndEnabled());
    EXPECT_EQ(TypeParam::Instance().Get(), &first);
}

TYPED_TEST(SingletonBases, AnInstanceReadBeforeItsCreationIsFoundBySearchAndKept) {
    TestWorld world;
    // Built apart from the world so that both components enter it in one load. The reader comes
    // first, so its OnCreate runs while the manager exists but has not registered yet.
    auto tree = std::make_unique<SceneObject>("Managers");
    auto& reader = tree->AddComponent<InstanceReader<TypeParam>>();
    auto& manager = tree->AddComponent<TypeParam>();
    world.Attach(std::move(tree), nullptr);

    EXPECT_EQ(reader.seen, &manager) << "found before its own OnCreate ran";
    EXPECT_EQ(TypeParam::Instance().Get(), &manager);
}

TYPED_TEST(SingletonBases, ADestroyedInstanceIsReplacedByTheNextActiveOneOrByNothing) {
    TestWorld world;
    auto& first = world.Add<TypeParam>("First");
    auto& inactive = world.Add<TypeParam>("Inactive");
    // It was created and active once. Deactivating it must be enough to hide it from the search.
    inactive.Owner().SetActive(false);
    auto& spare = world.Add<TypeParam>("Spare");
    ASSERT_EQ(TypeParam::Instance().Get(), &first);

    world.Destroy(&first.Owner());
    world.Step(1);
    EXPECT_EQ(TypeParam::Instance().Get(), &spare) << "an inactive one is not found";

    world.Destroy(&spare.Owner());
    world.Step(1);
    EXPECT_EQ(TypeParam::Instance(), nullptr);
    // An empty Instance compares equal to null, but using it throws instead of going through a
    // null pointer.
    EXPECT_THROW(TypeParam::Instance()->Enabled(), InvalidReferenceError);

    // The search runs again on every access while nothing is found.
    inactive.Owner().SetActive(true);
    EXPECT_EQ(TypeParam::Instance().Get(), &inactive);
}

TYPED_TEST(SingletonBases, AFreshWorldStartsWithoutAnInstance) {
    TestWorld previous;
    previous.Add<TypeParam>();
    ASSERT_NE(TypeParam::Instance(), nullptr);
    // The previous world's manager is still alive, so only the reset at load keeps it from answering.
    TestWorld world;
    EXPECT_EQ(TypeParam::Instance(), nullptr);
    auto& again = world.Add<TypeParam>();
    EXPECT_EQ(TypeParam::Instance().Get(), &again);
}

TEST(TimeScaleManagerSingleton, IsNotRegisteredAtCreationButFoundBySearch) {
    TestWorld world;
    SceneObject& early = world.CreateObject("Early");
    early.SetActive(false);
    auto& earlier = early.AddComponent<TimeScaleManager>();
    world.Add<TimeScaleManager>("Late");
    early.SetActive(true);
    // The manager on "Late" was created first and would be the answer if creation registered it.
    // The search goes by hierarchy order instead and returns the one on "Early".
    EXPECT_EQ(TimeScaleManager::Instance().Get(), &earlier);
}

// An owner of an embedded singleton, as a manager that must survive scene loads holds one.
class EmbeddedOwner : public Component {
public:
    static inline std::unique_ptr<ComponentSingletonEmbedded<EmbeddedOwner>> S_Singleton_;
    // Null as long as no owner has made a wrapper, as is the case after each reset.
    static Ref<EmbeddedOwner> Instance() { return S_Singleton_ ? S_Singleton_->Instance() : nullptr; }
    void OnCreate() override {
        // A refused owner replaces the wrapper as well. The new one is built before the old one is
        // released, so at no point is there no wrapper.
        S_Singleton_ = std::make_unique<ComponentSingletonEmbedded<EmbeddedOwner>>(*this);
    }
    static void ResetOnLoad() { S_Singleton_.reset(); }
};
// The wrapper is static and would outlive its world, so it is dropped at load before the next
// world's owners are created.
ENGINE_ON_LOAD(&EmbeddedOwner::ResetOnLoad);

TEST(EmbeddedSingleton, TheFirstOwnerBecomesARootAtTheSameWorldPositionAndSurvivesSceneUnloads) {
    TestWorld world;
    SceneObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetPosition({1, 2, 3});
    // The parent's turn makes the holder's offset of 2 along z an offset along x in the world.
    // Keeping the local position when detaching would therefore move the object, which the
    // distance check would catch.
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    SceneObject& holder = world.CreateObject("Holder", &parent);
    holder.GetTransform().SetLocalPosition({0, 0, 2});
    const glm::vec3 worldPosition = holder.GetTransform().Position();

    auto& owner = holder.AddComponent<EmbeddedOwner>();
    EXPECT_EQ(holder.Parent(), nullptr);
    EXPECT_NEAR(glm::distance(holder.GetTransform().Position(), worldPosition), 0.f, 1e-5f);
    EXPECT_EQ(EmbeddedOwner::Instance().Get(), &owner);

    Scene& active = world.ActiveScene();
    // The holder has left the active scene together with its parent, and this is what lets it
    // outlive the unload below.
    EXPECT_NE(holder.GetScene(), &active);
    // A Ref turns null when its object is destroyed, so it can still be tested afterwards, where a
    // raw pointer would dangle.
    const Ref<SceneObject> parentRef(&parent);
    world.UnloadScene(active);
    world.Step(1);
    EXPECT_EQ(parentRef, nullptr);
    ASSERT_EQ(EmbeddedOwner::Instance().Get(), &owner);
    EXPECT_FALSE(owner.IsMarkedForDestruction());
}

TEST(EmbeddedSingleton, ALaterOwnerDestroysItsOwnObjectAndTheFirstStaysTheInstance) {
    TestWorld world;
    auto& first = world.Add<EmbeddedOwner>("First");
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& secondObject = world.CreateObject("Second", &parent);
    auto& second = secondObject.AddComponent<EmbeddedOwner>();

    // The mark is set while the component is being added, but the object stays usable until the
    // next step. Its parent is not touched.
    EXPECT_TRUE(secondObject.IsMarkedForDestruction());
    EXPECT_EQ(secondObject.Parent(), &parent) << "a refused owner is not moved";
    EXPECT_EQ(EmbeddedOwner::Instance().Get(), &first) << "replacing the wrapper keeps the instance";
    const Ref<EmbeddedOwner> secondRef(&second);
    world.Step(1);
    EXPECT_EQ(secondRef, nullptr);
    EXPECT_FALSE(parent.IsMarkedForDestruction());
    EXPECT_EQ(EmbeddedOwner::Instance().Get(), &first);

    // The instance itself making a second wrapper changes nothing.
    ComponentSingletonEmbedded<EmbeddedOwner> again(first);
    EXPECT_FALSE(first.Owner().IsMarkedForDestruction());
    EXPECT_EQ(again.Instance().Get(), &first);
}

TEST(StaticUtility, InvokeStaticConstructorAlwaysFailsWithItsMessage) {
    try {
        StaticUtility::InvokeStaticConstructor(TypeRegistry::Of<TimeScaleManager>(), {});
        // Reached only if the call returns; the catch below takes just the expected error type, so
        // another one fails the test too.
        FAIL() << "no error";
    } catch (const NotImplementedError& e) {
        EXPECT_STREQ(e.what(), "There is some kind of problem. Not a problem to call base class static "
                               "constructor though. Weird.");
    }
}

} // namespace
