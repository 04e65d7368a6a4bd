/*
 * Builds tracks in code, lets the generation classes lay and remove pieces on them, and compares
 * the order, positions and lifetime of the pieces with worked values. A provider picks a template,
 * the generator places a copy end to end with the last, and the collector lists it; modifiers add
 * or remove pieces as frames pass or levels change. A test first adds its modifiers and then calls
 * Start, which supplies the templates and activates the track. The last tests cover the provider's
 * seeded choices and a separate instantiator that fills a box.
 */
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/TestWorld.h"
#include "src/core/LevelManager.h"
#include "src/generation/AmountGenerationModifier.h"
#include "src/generation/CountBasedCollectorModifier.h"
#include "src/generation/DefaultCollector.h"
#include "src/generation/DefaultGenerationManager.h"
#include "src/generation/DefaultGenerator.h"
#include "src/generation/DefaultProvider.h"
#include "src/generation/DistanceBasedCollectorModifier.h"
#include "src/generation/EndlessGenerationManagerModifier.h"
#include "src/generation/FinishObjectGenerationManagerModifier.h"
#include "src/generation/IReferenceTarget.h"
#include "src/generation/LevelInfo.h"
#include "src/generation/StartObjectGenerationManagerModifier.h"
#include "src/generation/TemplateBoundedFieldInstantiator.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace arcade;

namespace defaultgenerationtest {

// The game's TargetManager stands for this in a game; the framework's tests have their own.
class RunnerTarget : public Component, public IReferenceTarget {
public:
    const Ref<Transform>& Target() const override { return target; }
    Ref<Transform> target;
};

// A manager that is not the default one: it only counts.
class CountingManager : public Component, public IGenerationManager {
public:
    // Raised by the two generating overrides and by nothing else, so it tells how many pieces were
    // asked for though none is made.
    int generated = 0;
    Callbacks<>& OnBeforeGenerate() override { return before; }
    Ref<Collector> BaseCollector() override { return {}; }
    void Clear() override {}
    void Clear(float) override {}
    void Clear(const Ref<Object>&) override {}
    SceneObject& Self() override { return Owner(); }
    Transform& EndPoint() override { return GetTransform(); }

protected:
    void GenerateOnce() override { ++generated; }
    void GenerateQuantity(int quantity) override { generated += quantity; }
    Ref<Object> GenerateObject(const Ref<Object>&) override { return {}; }

private:
    Callbacks<> before;
};

ENGINE_COMPONENT(RunnerTarget);
ENGINE_COMPONENT(CountingManager);

} // namespace defaultgenerationtest

namespace {

using namespace defaultgenerationtest;

// A track built in code: the manager with its provider and modifiers on one object, the generator
// with its collector below it, pieces `length` long along z, and a runner as the reference target.
struct Track {
    engine::TestWorld world;
    SceneObject& managerObject = world.CreateObject("Track");
    SceneObject& generatorObject = world.CreateObject("Generator", &managerObject);
    DefaultProvider* provider = nullptr;
    DefaultGenerationManager* manager = nullptr;
    DefaultGenerator* generator = nullptr;
    DefaultCollector* collector = nullptr;
    SceneObject& runner = world.CreateObject("Runner");

    Track() {
        // The object stays inactive while it is put together, so the manager and the generator
        // below it do not run before Start has given the provider its pieces.
        managerObject.SetActive(false);
        // The modifiers that measure distance find the runner through this target, so a test moves
        // the runner's transform to change what is near or far.
        world.Add<RunnerTarget>("Target").target = Ref<Transform>(&runner.GetTransform());
        provider = &managerObject.AddComponent<DefaultProvider>();
        manager = &managerObject.AddComponent<DefaultGenerationManager>();
        manager->SetProvider(Ref<SceneObjectProvider>(provider));
        collector = &generatorObject.AddComponent<DefaultCollector>();
        generator = &generatorObject.AddComponent<DefaultGenerator>();
        generator->SetCollector(Ref<DefaultCollector>(collector));
    }

    // A live template named `name`, with "start" and "end" markers `length` apart along z unless
    // `markers` is false; kept far away, as a scene keeps its templates.
    Ref<SceneObject> Piece(const std::string& name, float length = 10.f, bool markers = true) {
        SceneObject& piece = world.CreateObject(name);
        piece.GetTransform().SetPosition({0, -1000, 0});
        if (markers) {
            // The pivot lies midway between the markers. A piece of length 10 that begins at z 0
            // therefore has its pivot at 5 and its end at 10, which is where the expected z values
            // below come from.
            world.CreateObject("start", &piece).GetTransform().SetLocalPosition({0, 0, -length / 2});
            world.CreateObject("end", &piece).GetTransform().SetLocalPosition({0, 0, length / 2});
        }
        return Ref<SceneObject>(&piece);
    }

    // The pieces must be set before the object is activated, since modifiers may ask for a piece
    // as soon as they run.
    void Start(std::vector<Ref<SceneObject>> pieces) {
        provider->Pieces() = std::move(pieces);
        managerObject.SetActive(true);
    }

    // Joins the names in list order, so one-letter templates read as the track's layout. A listed
    // piece that has been destroyed shows as "-".
    std::string Names() const {
        std::string out;
        for (const Ref<SceneObject>& piece : collector->Collection())
            out += piece ? piece->Name() : "-";
        return out;
    }

    // The index must be within the list and the piece still alive; neither is checked here.
    float Z(size_t i) const { return collector->Collection()[i]->GetTransform().Position().z; }
};

TEST(DefaultGeneration, DistancesAreClampedToTheReasonableRange) {
    Track t;
    auto& endless = t.managerObject.AddComponent<EndlessGenerationManagerModifier>();
    auto& collecting = t.generatorObject.AddComponent<DistanceBasedCollectorModifier>();
    // The range is 0 to 10000: -5 rises to 0, 20000 drops to 10000, and 35 is kept.
    const struct { float set, expected; } cases[] = {{-5.f, 0.f}, {20000.f, 10000.f}, {35.f, 35.f}};
    for (const auto& c : cases) {
        endless.SetDistance(c.set);
        collecting.SetDistance(c.set);
        EXPECT_EQ(endless.Distance(), c.expected) << c.set;
        EXPECT_EQ(collecting.Distance(), c.expected) << c.set;
    }
}

TEST(DefaultGeneration, PiecesChainEndToEndFromTheGeneratorAndAfterAReset) {
    Track t;
    // An offset in x shows that the track starts at the generator and not at the world's origin.
    t.generatorObject.GetTransform().SetPosition({3, 0, 0});
    t.Start({t.Piece("A")});
    t.manager->Generate(3);
    ASSERT_EQ(t.collector->Collection().size(), 3u);
    // The first piece spans z 0 to 10, the next 10 to 20 and the third 20 to 30, so the pivots are
    // 5, 15 and 25 and the end point is at 30.
    EXPECT_EQ(t.collector->Collection()[0]->GetTransform().Position(), glm::vec3(3, 0, 5));
    EXPECT_FLOAT_EQ(t.Z(1), 15.f);
    EXPECT_FLOAT_EQ(t.Z(2), 25.f);
    EXPECT_EQ(t.manager->EndPoint().Position(), glm::vec3(3, 0, 30));
    EXPECT_EQ(t.collector->Collection()[0]->Parent(), &t.manager->Root().Owner());

    t.manager->ResetGeneration();
    EXPECT_EQ(t.manager->EndPoint().Position(), glm::vec3(0.f));
    t.manager->Generate(1);
    // Index 3, because the reset leaves the three earlier pieces in the list.
    EXPECT_EQ(t.collector->Collection()[3]->GetTransform().Position(), glm::vec3(3, 0, 5))
        << "placed at the generator again";
}

TEST(DefaultGeneration, AfterThePreviousPieceIsRemovedTheNextGoesOnTheEndPointMarker) {
    Track t;
    t.Start({t.Piece("A")});
    t.manager->Generate(2);
    // The two pieces end at z 20. With the second one gone there is no previous piece to attach
    // to, so the next takes the marker's 20 and has its pivot at 25.
    t.manager->ClearLast();
    t.world.Step(1);
    EXPECT_EQ(t.manager->EndPoint().Position(), glm::vec3(0, 0, 20)) << "the marker kept the end";
    t.manager->Generate(1);
    EXPECT_FLOAT_EQ(t.Z(1), 25.f);
}

TEST(DefaultGeneration, CountBasedCollectorRemovesTheOldestInOneFrame) {
    Track t;
    t.generatorObject.AddComponent<CountBasedCollectorModifier>();
    t.Start({t.Piece("A")});
    t.manager->Generate(35);
    // A copy of the list, taken before the step, so the removed pieces can still be asked whether
    // they are alive.
    std::vector<Ref<SceneObject>> made = t.collector->Collection();
    t.world.Step(1);
    ASSERT_EQ(t.collector->Collection().size(), 30u);
    // 35 pieces less the 30 kept makes five removals, so indices 0 to 4 read as empty and index 5
    // is the new first.
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(static_cast<bool>(made[i]), i >= 5) << i;
    EXPECT_EQ(t.collector->FirstCollectedEntity(), made[5]);
}

TEST(DefaultGeneration, DistanceBasedCollectorRemovesFarPiecesOldestFirstAndStopsAtANearOne) {
    Track t;
    auto& collecting = t.generatorObject.AddComponent<DistanceBasedCollectorModifier>();
    collecting.SetDistance(12.f);
    t.Start({t.Piece("A")});
    t.manager->Generate(4); // pivots at z 5, 15, 25, 35
    // From z 20 the pivots are 15, 5, 5 and 15 away. The first piece goes, the walk stops at the
    // second, and the fourth stays although it is as far off as the first.
    t.runner.GetTransform().SetPosition({0, 0, 20});
    t.world.Step(1);
    EXPECT_EQ(t.collector->Collection().size(), 3u) << "only the piece at z 5 is farther than 12";
    // From z 60 the remaining pivots are 45, 35 and 25 away, so one frame removes all three.
    t.runner.GetTransform().SetPosition({0, 0, 60});
    t.world.Step(1);
    EXPECT_EQ(t.collector->Collection().size(), 0u);
}

TEST(DefaultGeneration, DistanceBasedCollectorWalksPastAPieceDestroyedElsewhere) {
    Track t;
    auto& collecting = t.generatorObject.AddComponent<DistanceBasedCollectorModifier>();
    collecting.SetDistance(12.f);
    t.Start({t.Piece("A")});
    t.manager->Generate(4); // pivots at z 5, 15, 25, 35
    const std::vector<Ref<SceneObject>> made = t.collector->Collection();
    // Destroyed without telling the collector, which leaves an empty reference at the front of its
    // list.
    engine::Destroy(made[0]);
    t.world.Step(1);
    ASSERT_FALSE(made[0]);
    // From z 40 the living pieces are 25, 15 and 5 away, so two must go and the last must stay. A
    // walk that stopped at the empty reference would keep them all.
    t.runner.GetTransform().SetPosition({0, 0, 40});
    t.world.Step(2);
    ASSERT_EQ(t.collector->Collection().size(), 1u) << "the pieces at z 15 and 25 are farther than 12";
    EXPECT_EQ(t.collector->FirstCollectedEntity(), made[3]);
    EXPECT_FALSE(made[1]);
    EXPECT_FALSE(made[2]);
}

TEST(DefaultGeneration, EndlessGenerationFillsAheadOfTheTargetAndAFinishStopsIt) {
    Track t;
    auto& endless = t.managerObject.AddComponent<EndlessGenerationManagerModifier>();
    endless.SetDistance(45.f);
    auto& start = t.managerObject.AddComponent<StartObjectGenerationManagerModifier>();
    // The lengths differ (4, 10 and 2), so a start or finish laid in the wrong place would shift
    // the end point.
    start.SetTemplate(t.Piece("S", 4.f));
    auto& finish = t.managerObject.AddComponent<FinishObjectGenerationManagerModifier>();
    finish.SetTemplate(t.Piece("F", 2.f));
    t.Start({t.Piece("A")});
    t.world.Step(1);
    // The start ends at 4 and the pieces at 14, 24, 34, 44 and 54. At 44 the end is still nearer
    // than 45, so a fifth piece is laid.
    EXPECT_EQ(t.Names(), "SAAAAA") << "the start once, first; then pieces until the end is 45 away";
    EXPECT_FLOAT_EQ(t.manager->EndPoint().Position().z, 54.f);

    // The end must now reach 65. One more piece brings it to 64, just short, so a second follows
    // and it stops at 74.
    t.runner.GetTransform().SetPosition({0, 0, 20});
    t.world.Step(1);
    EXPECT_EQ(t.Names(), "SAAAAAAA");
    finish.Generate();
    EXPECT_FALSE(endless.Enabled());
    // The finish ends at 76, only 16 ahead of the runner. An enabled modifier would lay more
    // pieces here, so the unchanged row of A shows that it has stopped.
    t.runner.GetTransform().SetPosition({0, 0, 60});
    t.world.Step(1);
    EXPECT_EQ(t.Names(), "SAAAAAAAF");
}

TEST(DefaultGeneration, APieceThatDoesNotAdvanceTheEndStopsTheLoopWithOneWarning) {
    LogCapture log;
    Track t;
    t.managerObject.AddComponent<EndlessGenerationManagerModifier>();
    // Without markers a piece begins and ends at its pivot, so the end point stays put and the
    // distance to fill never shrinks. Without a guard the loop would run forever within one frame.
    t.Start({t.Piece("Flat", 0.f, false)});
    t.world.Step(3);
    EXPECT_EQ(t.collector->Collection().size(), 3u) << "one piece a frame, then the loop stops";
    // Three frames hit the guard, yet the warning is logged once and not once a frame.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("Flat"));
}

TEST(DefaultGeneration, AnAmountPerLevelWithItsFinishClearedAndLaidAfreshAtEachLevel) {
    Track t;
    auto& levels = t.world.Add<LevelManager>("Levels");
    auto& amount = t.managerObject.AddComponent<AmountGenerationModifier>();
    amount.NumberOfTemplates = 3;
    t.manager->SetFinishTemplate(t.Piece("F", 2.f));
    t.Start({t.Piece("A")});
    t.world.Step(1);
    EXPECT_EQ(t.Names(), "AAAF");
    // Held across the level change to show that the old piece is destroyed, and not merely dropped
    // from the list.
    const Ref<SceneObject> firstPiece = t.collector->Collection()[0];
    levels.CompleteLevel();
    t.world.Step(1);
    EXPECT_FALSE(firstPiece);
    EXPECT_EQ(t.Names(), "AAAF") << "only the new level's pieces are listed";
    EXPECT_FLOAT_EQ(t.Z(0), 5.f) << "laid from the generator again";
}

TEST(DefaultGeneration, AFinishOnAnotherManagerFailsAfterThePieces) {
    engine::TestWorld world;
    SceneObject& object = world.CreateObject("Manager");
    auto& manager = object.AddComponent<CountingManager>();
    auto& amount = object.AddComponent<AmountGenerationModifier>();
    amount.NumberOfTemplates = 4;
    // The finish needs the default manager. The cast to it comes after the pieces are requested,
    // so the count is already 4 when the error is thrown.
    EXPECT_THROW(amount.Generate(), InvalidCastError);
    EXPECT_EQ(manager.generated, 4);
    // With no finish to lay there is no cast, and another kind of manager will do.
    amount.GenerateFinish = false;
    EXPECT_NO_THROW(amount.Generate());
}

// The piece numbers' choices: names of the templates chosen for pieces 1 to `count`.
std::string Choices(DefaultProvider& provider, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Each call moves the provider on by one piece, so a second run of choices continues the
        // first unless the provider is reset or initialized in between.
        const Ref<SceneObject> chosen = provider.Provide();
        out += chosen ? chosen->Name() : "-";
    }
    return out;
}

TEST(DefaultProviderSelector, NewPiecesFirstThenTheLargerHalfThatWaitedLongest) {
    bool secondChoiceSeen = false;
    // A single seed shows one draw. Many seeds are tried so that both candidates for the fourth
    // piece have a chance to come up.
    for (int seed = 1; seed <= 24; ++seed) {
        Track t;
        t.managerObject.AddComponent<LevelInfo>().SetLevel(seed);
        t.provider->KeepSameLevels = true;
        t.Start({t.Piece("A"), t.Piece("B"), t.Piece("C")});
        t.provider->Initialize();
        // The provider draws from its own seeded state; using the global one would change the
        // random numbers of the rest of the game.
        const Random::State global = Random::GetState();
        const std::string run = Choices(*t.provider, 4);
        EXPECT_EQ(Random::GetState(), global) << "the global generator is left alone";
        EXPECT_EQ(std::set<char>(run.begin(), run.begin() + 3).size(), 3u) << run;
        // Three candidates, all used: ceil(1.5) = 2, so the one chosen last is never drawn.
        EXPECT_NE(run[3], run[2]) << run;
        // After B, C, A the fourth may be B or C. C is the second candidate, and a half rounded
        // down would never reach it.
        secondChoiceSeen |= run[3] == run[1];
    }
    EXPECT_TRUE(secondChoiceSeen) << "the draw covers two candidates, not floor(1.5) = 1";
}

TEST(DefaultProviderSelector, ResetReplaysTheStoredChoicesAndTheSameSeedRepeats) {
    Track t;
    t.provider->KeepSameLevels = true;
    t.managerObject.AddComponent<LevelInfo>().SetLevel(7);
    t.Start({t.Piece("A"), t.Piece("B"), t.Piece("C"), t.Piece("D"), t.Piece("E")});
    t.provider->Initialize();
    // A long run, so the replay covers both choices read back from the history and older ones that
    // have to be drawn again.
    const std::string first = Choices(*t.provider, 150);
    t.manager->ResetGeneration();
    EXPECT_EQ(Choices(*t.provider, 150), first) << "the history stays; older choices are drawn again";
    t.provider->Initialize();
    EXPECT_EQ(Choices(*t.provider, 150), first) << "the same seed gives the same run";
}

TEST(TemplateBoundedFieldInstantiator, FillsTheBoxAndReplacesWhatItMadeBefore) {
    engine::TestWorld world;
    SceneObject& tree = world.CreateObject("Tree");
    // Turned on purpose: the copies must come out unrotated whatever the template's own rotation
    // is.
    tree.GetTransform().SetRotation(glm::quat(glm::vec3(0.f, 1.f, 0.f)));
    auto& field = world.Add<TemplateBoundedFieldInstantiator>("Field");
    field.GetTransform().SetPosition({100, 0, 0});
    field.SetTemplate(Ref<SceneObject>(&tree));
    // The box is relative to the field at x 100, so copies land at x 98 to 102 and z -5 to 5. It
    // has no height, hence the exact y of 0.
    field.SetBounds(Bounds{{-2, 0, -5}, {2, 0, 5}});
    field.SetQuantity(50);
    field.Instantiate();
    // These raw pointers hold until the second Instantiate, which destroys the copies, so they are
    // checked before it.
    const std::vector<SceneObject*> first = [&] {
        std::vector<SceneObject*> out;
        for (const auto& c : field.Owner().Children())
            out.push_back(c.get());
        return out;
    }();
    ASSERT_EQ(first.size(), 50u);
    for (SceneObject* copy : first) {
        const glm::vec3 p = copy->GetTransform().Position();
        EXPECT_TRUE(p.x >= 98.f && p.x <= 102.f && p.y == 0.f && p.z >= -5.f && p.z <= 5.f);
        EXPECT_EQ(copy->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    }
    field.SetQuantity(3);
    field.Instantiate();
    // The fifty old copies leave the children once a frame has passed; counting before the step
    // could still include them.
    world.Step(1);
    EXPECT_EQ(field.Owner().Children().size(), 3u);
}

} // namespace
