#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/TestWorld.h"
#include "src/generation/DefaultCollector.h"
#include "src/generation/DoublePointInterval.h"
#include "src/generation/GenerationManagerModifier.h"
#include "src/generation/PositionerAdapter.h"
#include "src/generation/Provider.h"
#include "src/generation/SelectorAdapter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace arcade;

namespace generationtest {

// A minimal family over the generic forms no level class uses: a provider with the generic
// selector, an adapter holding it, and a positioner kept in an asset.
class CountingProvider;
class CountingSelector : public Selector<CountingProvider, SceneObject, SceneObject> {
public:
    // Returns whatever the test put in, and Reset empties it, so an empty result after a reset
    // shows that the call got through.
    Ref<SceneObject> Select() override { return picked; }
    void Reset() override { picked = {}; }
    Ref<SceneObject> picked;
    // The base holds the provider reference; this opens it to the test, which checks that
    // Initialize filled it.
    bool initialized() const { return static_cast<bool>(provider); }
};
class CountingProvider : public Provider<CountingProvider, CountingSelector, SceneObject> {};
class StepPositioner : public IPositioner<float, int> {
public:
    float Step = 1.f;
    int initializedWith = 0;
    // The product fills all three axes: 1.5 with a Step of 2 gives (3, 3, 3).
    glm::vec3 Place(const float& data) override { return glm::vec3(data * Step); }
    void Initialize(int& generator) override { initializedWith = generator; }
    void Reflect(Fields& f) { f("Step", Step); }
};
class StepPositionerAdapter : public PositionerAdapter<StepPositioner, float, int> {};
class CountingSelectorAdapter
    : public SelectorAdapter<CountingSelector, CountingProvider, SceneObject, SceneObject> {};
class Modifier : public GenerationManagerModifier {
public:
    bool found() const { return static_cast<bool>(generationManager); }
};
ENGINE_COMPONENT(CountingProvider);
ENGINE_COMPONENT(Modifier);
ENGINE_ASSET(StepPositionerAdapter);

} // namespace generationtest

namespace {

using namespace generationtest;

struct Piece {
    engine::TestWorld world;
    SceneObject& root = world.CreateObject("Piece");
    // The position is local to the parent, which is the root when none is given.
    SceneObject& Child(const std::string& name, glm::vec3 position, SceneObject* parent = nullptr) {
        SceneObject& child = world.CreateObject(name, parent ? parent : &root);
        child.GetTransform().SetLocalPosition(position);
        return child;
    }
};

TEST(DoublePointInterval, MarkersAreTrimmedLowerCasedAndALaterMatchWins) {
    Piece p;
    SceneObject& start = p.Child("Start", {0, 0, -2});
    // Matches "end" once trimmed and lower-cased, but the later "Ending" at z 3 replaces it. Had
    // this one won, the distance would be 3 and not 5.
    p.Child(" END ", {0, 0, 1});
    SceneObject& ending = p.Child("Ending", {0, 0, 3});
    // Its name would match as a beginning, but it sits one level too deep and so must not displace
    // "Start".
    p.Child("beginning", {9, 9, 9}, &p.Child("Body", {}));
    const DoublePointInterval interval(Ref<Transform>(&p.root.GetTransform()));
    EXPECT_EQ(interval.Beginning.Get(), &start.GetTransform()) << "grandchildren are not searched";
    EXPECT_EQ(interval.Ending.Get(), &ending.GetTransform());
    EXPECT_FLOAT_EQ(interval.Distance(), 5.f);
    // The pivot is at z 0 between the markers at -2 and 3, so the two vectors are 2 and 3 long and
    // add up to the distance of 5.
    EXPECT_EQ(interval.VectorFromBeginningToPivot(), glm::vec3(0, 0, 2));
    EXPECT_EQ(interval.VectorFromPivotToEnding(), glm::vec3(0, 0, 3));
}

TEST(DoublePointInterval, APieceWithoutMarkersBeginsAndEndsAtItsPivot) {
    Piece p;
    // Moved off the origin so that a zero vector can only come from the pivot being measured
    // against itself.
    p.root.GetTransform().SetPosition({4, 0, 0});
    p.Child("Ground", {0, 0, 7});
    const DoublePointInterval interval(Ref<Transform>(&p.root.GetTransform()));
    EXPECT_EQ(interval.Beginning.Get(), &p.root.GetTransform());
    EXPECT_EQ(interval.Ending.Get(), &p.root.GetTransform());
    EXPECT_FLOAT_EQ(interval.Distance(), 0.f);
    EXPECT_EQ(interval.VectorFromBeginningToPivot(), glm::vec3(0));

    DoublePointInterval none;
    none.Initialize();
    EXPECT_FALSE(none.Beginning) << "no pivot, no search";
    // A child that a search would find, so the empty Beginning below proves that none was made.
    SceneObject& gate = p.Child("start", {1, 0, 0});
    const DoublePointInterval given(Ref<Transform>(&p.root.GetTransform()), {}, {});
    EXPECT_FALSE(given.Beginning) << "the three-transform form makes no search";
    (void)gate;
}

TEST(DefaultCollector, ListsDestroysAndForgetsInOrder) {
    engine::TestWorld world;
    DefaultCollector& collector = world.Add<DefaultCollector>("Collector");
    // Clearing an empty list from either end must do nothing.
    collector.ClearFirst();
    collector.ClearLast();
    EXPECT_EQ(collector.FirstCollectedEntity(), nullptr);

    std::vector<Ref<SceneObject>> made;
    for (const char* name : {"a", "b", "c", "d"})
        made.emplace_back(&world.CreateObject(name));
    for (const auto& m : made)
        collector.Collect(m);
    // The list is now a, b, c, d, b and an empty reference.
    collector.Collect(made[1]);
    collector.Collect({});
    EXPECT_EQ(collector.Collection().size(), 6u) << "duplicates and empty references are kept";

    SceneObject& stranger = world.CreateObject("stranger");
    collector.Clear(Ref<Object>(&stranger));
    // The collector takes scene objects. A Transform is an Object too, so it compiles but fails
    // the cast, unlike the stranger, which is just not found.
    EXPECT_THROW(collector.Clear(Ref<Object>(&stranger.GetTransform())), engine::InvalidCastError);
    // Takes out the first b and leaves its duplicate. With a gone as well, the list is c, d, the
    // dead b and the empty reference, which makes four.
    collector.Clear(Ref<Object>(made[1]));
    collector.ClearFirst();
    world.Step(1);
    EXPECT_FALSE(stranger.IsDestroyed()) << "an object not in the list is left alone";
    EXPECT_FALSE(made[0]);
    EXPECT_FALSE(made[1]);
    ASSERT_EQ(collector.Collection().size(), 4u);
    EXPECT_EQ(collector.FirstCollectedEntity(), made[2]);
    EXPECT_EQ(collector.Collection()[2], nullptr)
        << "the second b, destroyed, is still listed and reads as empty";

    collector.ClearLast(); // the empty reference
    EXPECT_EQ(collector.Collection().size(), 3u);
    // The last entry is now the dead b, which also reads as empty.
    EXPECT_EQ(collector.LastCollectedEntity(), nullptr);
    collector.Clear();
    EXPECT_TRUE(collector.Collection().empty());
    // The list empties at once, but c and d are checked after a frame, when their destruction has
    // taken effect.
    world.Step(1);
    EXPECT_FALSE(made[2]);
    EXPECT_FALSE(made[3]);
}

TEST(GenerationFramework, TheGenericFormsPassTheirRolesAlong) {
    engine::TestWorld world;
    SceneObject& root = world.CreateObject("Root");
    CountingProvider& provider = root.AddComponent<CountingProvider>();
    CountingSelector selector;
    selector.picked = Ref<SceneObject>(&root);
    provider.selector = selector;
    provider.Initialize();
    EXPECT_TRUE(provider.selector.initialized());
    EXPECT_EQ(provider.Provide(), &root);
    // The reset travels from the provider to its selector, which drops the picked object, so
    // Provide has nothing left to give.
    provider.ResetState();
    EXPECT_EQ(provider.Provide(), nullptr);

    auto adapter = engine::Assets::Create<CountingSelectorAdapter>();
    adapter->Selector.picked = Ref<SceneObject>(&root);
    adapter->Initialize(provider);
    EXPECT_EQ(adapter->Select(), &root);
    // The adapter passes Select on but refuses Reset, even though the selector inside it has one.
    EXPECT_THROW(adapter->Reset(), engine::NotImplementedError);

    auto positioner = engine::Assets::Create<StepPositionerAdapter>();
    positioner->Positioner.Step = 2.f;
    // The generator's type is a template parameter, so a plain int can play the part and show that
    // the same value arrives.
    int generator = 7;
    positioner->Initialize(generator);
    EXPECT_EQ(positioner->Positioner.initializedWith, 7);
    EXPECT_EQ(positioner->Place(1.5f), glm::vec3(3.f));

    // The root holds a provider but no manager, so the lookup comes back empty and does not throw.
    Modifier& lonely = root.AddComponent<Modifier>();
    EXPECT_FALSE(lonely.found()) << "no manager on the object";
}

} // namespace
