/*
 * Drives level generation through the manager: pieces are cloned, joined end to end, and cleared
 * at once, after a delay or all together. Most tests let the fixture build the manager over
 * one-letter templates, call Generate and Clear, then step the world, because destruction and
 * delays only show once frames pass. A Ref kept from Generate serves as the probe, since it turns
 * false when its clone is destroyed. The manager has two sets of calls, its own and those of
 * IGenerationManager, and tests go through the interface where they need the latter.
 */
#include "LevelGenerationFixture.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/generation/DoublePointIntervalComponent.h"
#include "src/generation/IGenerationManager.h"
#include "src/generation/LevelInfo.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace arcade;
using volleytest::LevelGenerationFixture;

namespace {

// Compares by distance with a small tolerance, because placed positions come out of float
// rotations and sums that need not match exactly.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::length(a - b) < 1e-4f;
}

TEST(LevelGeneration, ContentLevelsAreLaidEndToEnd) {
    // The game's own test pieces: Meadow ends 5 m ahead of its pivot, Dunes begins 4 m behind its own.
    engine::TestWorld world;
    world.LoadScene("scenes/levels");
    LevelGenerationManager& manager = *LevelGenerationManager::Instance();
    EXPECT_EQ(manager.Owner().Parent(), nullptr);

    world.Step(1); // the showcase builds level 1
    const Ref<SceneObject> first = manager.GetLevel(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "Meadow");
    EXPECT_TRUE(Near(first->GetTransform().Position(), {0, 0, 0}))
        << "the first level stays where it was cloned";
    ASSERT_NE(first->GetComponent<LevelInfo>(), nullptr);
    EXPECT_EQ(first->GetComponent<LevelInfo>()->Level(), 1);

    // At 60 steps a second, 120 steps are the two seconds the scene waits.
    world.Step(120); // two seconds later level 1 is cleared as level 2 is laid after it
    EXPECT_FALSE(first) << "cleared at the end of that frame";
    const Ref<SceneObject> second = manager.GetLevel(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Name(), "Dunes");
    EXPECT_TRUE(Near(second->Find("beginning")->GetTransform().Position(), {0, 0, 5}));
    // Meadow ends at 0 + 5 = 5 and Dunes begins 4 behind its pivot, so the pivot lands at 5 + 4 =
    // 9.
    EXPECT_TRUE(Near(second->GetTransform().Position(), {0, 0, 9}));
    // The end point is the pivot transform of the last level laid, not its ending marker.
    EXPECT_EQ(&manager.EndPoint(), &second->GetTransform());
}

TEST(LevelGeneration, EachCloneIsActiveTaggedAndPlacedOnThePreviousEnding) {
    LevelGenerationFixture f;
    // B's pivot sits off the line and turned, so the placement must use world positions.
    engine::SceneObject& a = f.Template("A", {1, 2, 3}, 5.f);
    engine::SceneObject& b = f.Template("B", {40, 0, 0}, 2.f);
    b.GetTransform().SetEulerAngles({0, 90, 0});
    f.Build({Ref<SceneObject>(&a), Ref<SceneObject>(&b)});

    const Ref<SceneObject> first = f.manager->Generate(1);
    EXPECT_TRUE(first->ActiveSelf()) << "templates may be stored inactive";
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_TRUE(Near(first->GetTransform().Position(), {1, 2, 3}));
    const Ref<SceneObject> second = f.manager->Generate(2);
    EXPECT_EQ(second->GetComponent<LevelInfo>()->Level(), 2);
    EXPECT_TRUE(Near(second->Find("beginning")->GetTransform().Position(),
                     first->Find("end")->GetTransform().Position()));
    // The quarter turn about y carries B's local z onto world x, so its beginning lies 2 behind
    // the pivot on x. A ends at z 3 + 5 = 8, which puts B's pivot at x 1 + 2 = 3, z 8.
    EXPECT_TRUE(Near(second->GetTransform().Position(), {1 + 2, 2, 8}));
    // With two templates level 3 is A again, so here a straight piece follows a turned one: B ends
    // at x 3 + 2 = 5 and A has to begin there.
    const Ref<SceneObject> third = f.manager->Generate(3);
    EXPECT_TRUE(Near(third->Find("beginning")->GetTransform().Position(),
                     second->Find("end")->GetTransform().Position()));

    EXPECT_EQ(f.collector->Collection().size(), 3u);
    EXPECT_EQ(f.manager->GetLevel<LevelInfo>(3)->Level(), 3);
    // The typed form looks for a component on the clone and gives null when the clone has none of
    // that type, while GetLevels gives null for a level that was not generated.
    EXPECT_EQ(f.manager->GetLevel<LevelGenerator>(3), nullptr);
    EXPECT_EQ(f.manager->GetLevels(4), nullptr);
}

TEST(LevelGeneration, AHandSetIntervalWinsOverMarkerNames) {
    LevelGenerationFixture f;
    engine::SceneObject& a = f.Template("A");
    engine::SceneObject& b = f.Template("B");
    engine::SceneObject& entry = f.world.CreateObject("Gate", &b);
    entry.GetTransform().SetLocalPosition({3, 0, 0});
    // The arguments are pivot, beginning and ending. B also has a "beginning" marker 5 behind its
    // pivot, so only the interval can bring Gate to the joint. The transforms named here belong to
    // the template, yet the ending checked below must be the clone's own pivot.
    b.AddComponent<DoublePointIntervalComponent>().SetInterval(
        DoublePointInterval(Ref<Transform>(&b.GetTransform()), Ref<Transform>(&entry.GetTransform()), {}));
    f.Build({Ref<SceneObject>(&a), Ref<SceneObject>(&b)});
    const Ref<SceneObject> first = f.manager->Generate(1);
    const Ref<SceneObject> second = f.manager->Generate(2);
    EXPECT_TRUE(Near(second->Find("Gate")->GetTransform().Position(), {0, 0, 5}));
    ASSERT_TRUE(f.generator->LastGeneratedEntity());
    EXPECT_EQ(f.generator->LastGeneratedEntity()->Ending.Get(), &second->GetTransform())
        << "an ending left unset is the pivot";
}

TEST(LevelGeneration, ALevelAfterOneClearedInAnEarlierFrameStaysWhereItWasCloned) {
    LevelGenerationFixture f;
    // B is stored at z 50, so a clone that was moved to join something would show it.
    f.Build({Ref<SceneObject>(&f.Template("A")), Ref<SceneObject>(&f.Template("B", {0, 0, 50}))});
    f.manager->Generate(1);
    f.manager->Clear(1);
    f.world.Step(1);
    // With level 1 gone there is no ending left to join, so the clone keeps its template's
    // position.
    const Ref<SceneObject> second = f.manager->Generate(2);
    EXPECT_TRUE(Near(second->GetTransform().Position(), {0, 0, 50}));
}

TEST(LevelGeneration, ClearingNowTakesEffectAtTheEndOfTheFrame) {
    LevelGenerationFixture f;
    f.Build(f.Templates("AB"));
    const Ref<SceneObject> first = f.manager->Generate(1);
    const Ref<SceneObject> second = f.manager->Generate(2);
    // A second clone for the same level: clearing level 2 has to take both.
    const Ref<SceneObject> extra = f.manager->Generate(2);

    f.manager->Clear(2);
    EXPECT_TRUE(second) << "still readable in this frame";
    // The level's entry goes at once, although its clones live until the frame ends. Code that
    // needs a clone after Clear must already hold a Ref to it.
    EXPECT_EQ(f.manager->GetLevels(2), nullptr);
    f.world.Step(1);
    EXPECT_FALSE(second);
    EXPECT_FALSE(extra);
    EXPECT_TRUE(first);
    EXPECT_EQ(&f.manager->EndPoint(), &first->GetTransform()) << "the content now ends with the level left";

    // ClearFirst reports whether there was a clone to clear. Unlike Clear, it leaves the level's
    // entry in place, so GetLevels gives an empty list and GetLevel gives null.
    EXPECT_TRUE(f.manager->ClearFirst(1));
    EXPECT_FALSE(f.manager->ClearFirst(1));
    EXPECT_NE(f.manager->GetLevels(1), nullptr) << "the entry stays, empty";
    EXPECT_EQ(f.manager->GetLevel(1), nullptr);

    const Ref<SceneObject> third = f.manager->Generate(3);
    // Through the interface, Clear without a level empties all levels.
    static_cast<IGenerationManager&>(*f.manager).Clear();
    f.world.Step(1);
    EXPECT_FALSE(third);
    EXPECT_EQ(f.manager->GetLevels(3), nullptr);
    EXPECT_TRUE(f.collector->Collection().empty()) << "every clone was cleared through the generator";
    EXPECT_EQ(&f.manager->EndPoint(), &f.manager->GetTransform()) << "nothing generated is left";
}

TEST(LevelGeneration, ALongRunKeepsNoEntryForTheClonesItCleared) {
    LevelGenerationFixture f;
    f.Build(f.Templates("AB"));
    // Each way the generator clears: a level, all levels, a level's first clone.
    for (int level = 1; level <= 300; ++level) {
        // Two clones a level make each way of clearing handle more than one, and make the
        // ClearFirst loop run until it returns false.
        f.manager->Generate(level);
        f.manager->Generate(level);
        if (level % 3 == 0)
            f.manager->Clear(level);
        else if (level % 3 == 1)
            static_cast<IGenerationManager&>(*f.manager).Clear();
        else
            while (f.manager->ClearFirst(level)) {
            }
        f.world.Step(1);
        ASSERT_TRUE(f.collector->Collection().empty()) << "level " << level;
    }
    // The provider stores its choice for each level asked, so without a bound this map would grow
    // with the length of the run.
    EXPECT_LE(f.provider->map.size(), static_cast<size_t>(LevelSelector::kRememberedLevels));
}

TEST(LevelGeneration, DelayedClearsWaitInGameTime) {
    LevelGenerationFixture f;
    f.Build(f.Templates("AB"));
    const Ref<SceneObject> first = f.manager->Generate(1);
    const Ref<SceneObject> second = f.manager->Generate(2);
    engine::Time::SetTimeScale(0.5f);
    // The delay comes first and the level second. Level 1 falls under both waiting clears, so
    // whichever runs later finds it already cleared and must cope with that.
    f.manager->Clear(2.f, 1);
    static_cast<IGenerationManager&>(*f.manager).Clear(2.f);
    f.world.Step(235); // 3.9 s of real time: 1.96 s of game time
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // 245 steps in all are about 4.08 s of real time, or 2.04 s of game time at half speed, just
    // past the 2 s delay.
    f.world.Step(10);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST(LevelGeneration, ADelayedClearIsAbandonedWithTheManager) {
    LevelGenerationFixture f;
    f.Build(f.Templates("A"));
    const Ref<SceneObject> first = f.manager->Generate(1);
    f.manager->Clear(1.f, 1);
    f.manager->Owner().SetActive(false);
    // Two seconds is twice the delay, so a wait that outlived the deactivated manager would have
    // cleared the clone by now.
    f.world.Step(120);
    EXPECT_TRUE(first);
}

TEST(LevelGeneration, TheCurrentLevelIsReadWhenItIsNeeded) {
    LevelGenerationFixture f;
    engine::SceneObject& managers = f.world.CreateObject("Managers");
    managers.AddComponent<ScoreManager>();
    LevelManager& levels = managers.AddComponent<LevelManager>();
    f.Build(f.Templates("ABC"));

    // Without an argument the manager's calls take the current level, which starts at 1.
    EXPECT_EQ(f.manager->GetTemplate()->Name(), "A");
    const Ref<SceneObject> first = f.manager->Generate();
    EXPECT_EQ(first->GetComponent<LevelInfo>()->Level(), 1);
    levels.GoToLevelImmediate(3);
    const Ref<SceneObject> third = f.manager->Generate();
    EXPECT_EQ(third->Name(), "C");
    EXPECT_EQ(f.manager->GetLevel(), third);

    // Asked at level 3, run after the level went back to 1: the first clone of level 1 goes.
    f.manager->ClearFirst(1.f);
    levels.GoToLevelImmediate(1);
    // 70 steps are about 1.17 s, past the 1 s delay.
    f.world.Step(70);
    EXPECT_FALSE(first);
    EXPECT_TRUE(third);
}

TEST(LevelGeneration, TheFrameworkFormsRaiseEventsAroundTheProvider) {
    LevelGenerationFixture f;
    engine::SceneObject& managers = f.world.CreateObject("Managers");
    managers.AddComponent<ScoreManager>();
    LevelManager& levels = managers.AddComponent<LevelManager>();
    f.Build(f.Templates("ABC"));
    IGenerationManager& framework = *f.manager;
    std::vector<std::string> trace;
    // The handler moves the game to level 2 before a template is chosen, so the clone must be B.
    // If the provider were asked before the event, it would be A.
    framework.OnBeforeGenerate().Add([&] {
        trace.push_back("before");
        levels.GoToLevelImmediate(2); // the provider has not been asked yet
    });
    f.manager->OnGenerate().Add([&](Ref<SceneObject> made) { trace.push_back("made " + made->Name()); });

    // In the interface's form the number is a count of pieces, not a level. A count of zero or
    // less raises no event at all, not even the one before generating.
    framework.Generate(0);
    framework.Generate(-3);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(f.collector->Collection().empty());

    framework.Generate();
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "made B"}));
    trace.clear();
    framework.Generate(2);
    // Two pieces, each with its own "before" and "made" entry, give four.
    EXPECT_EQ(trace.size(), 4u);

    // The manager's own form returns the clone and raises nothing.
    trace.clear();
    // The current level is still 2 from the handler's earlier runs, so this is B.
    EXPECT_EQ(f.manager->Generate()->Name(), "B");
    EXPECT_TRUE(trace.empty());
}

TEST(LevelGeneration, GeneratingFromAnObjectSkipsTheProvider) {
    LevelGenerationFixture f;
    engine::SceneObject& managers = f.world.CreateObject("Managers");
    managers.AddComponent<LevelManager>();
    f.Build(f.Templates("AB"));
    engine::SceneObject& loose = f.Template("Loose");
    IGenerationManager& framework = *f.manager;
    int generated = 0;
    f.manager->OnGenerate().Add([&](Ref<SceneObject>) { ++generated; });

    // The object given is cloned as it is; it need not be in the provider's list.
    const Ref<Object> made = framework.Generate(Ref<Object>(&loose));
    ASSERT_TRUE(made);
    EXPECT_EQ(made.As<SceneObject>()->Name(), "Loose");
    EXPECT_TRUE(f.provider->map.empty()) << "the provider was not asked";
    EXPECT_EQ(generated, 1);
    // A Transform is an Object but not a SceneObject, so the cast fails. The collection still
    // holds one clone afterwards, so the failed call added nothing.
    EXPECT_THROW(framework.Generate(Ref<Object>(&loose.GetTransform())), engine::InvalidCastError);
    EXPECT_EQ(f.collector->Collection().size(), 1u);
}

TEST(LevelGeneration, OneManagerPerRun) {
    LevelGenerationFixture f;
    f.Build(f.Templates("A"));
    // Kept aside because the next Build overwrites the fixture's pointer with the second manager.
    LevelGenerationManager* first = f.manager;
    EXPECT_EQ(LevelGenerationManager::Instance().Get(), first);

    f.Build(f.Templates("B"));
    EXPECT_TRUE(f.manager->Owner().IsMarkedForDestruction()) << "a second manager destroys its own object";
    EXPECT_EQ(LevelGenerationManager::Instance().Get(), first);
    f.world.Step(1);
    // Checked again after the frame ends: destroying the duplicate must not clear the instance
    // that the first manager holds.
    EXPECT_EQ(LevelGenerationManager::Instance().Get(), first);
}

TEST(LevelGeneration, TheFirstManagerBecomesARootAtTheSameWorldPosition) {
    engine::TestWorld world;
    engine::SceneObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetPosition({2, 3, 4});
    engine::SceneObject& root = world.CreateObject("Level Generation", &parent);
    // Kept inactive until provider, generator and collector are in place, as the fixture does, so
    // the manager starts with its parts connected. It is built by hand here because the fixture's
    // root has no parent.
    root.SetActive(false);
    LevelProvider& provider = root.AddComponent<LevelProvider>();
    provider.selector = engine::Assets::Create<LevelSelectorAdapter>();
    LevelGenerationManager& manager = root.AddComponent<LevelGenerationManager>();
    manager.SetProvider(Ref<LevelProvider>(&provider));
    engine::SceneObject& below = world.CreateObject("Generator", &root);
    below.AddComponent<LevelGenerator>().SetCollector(
        Ref<DefaultCollector>(&below.AddComponent<DefaultCollector>()));
    root.SetActive(true);
    EXPECT_EQ(root.Parent(), nullptr);
    // The root sat at local zero under a parent at (2, 3, 4), so leaving the parent must rewrite
    // its local position to keep the world one.
    EXPECT_TRUE(Near(root.GetTransform().Position(), {2, 3, 4}));
}

TEST(LevelGeneration, AnEditorLevelWithAnActiveChildPlaysFromLevelOne) {
    struct Case {
        bool childActive;
        const char* first3;
    };
    // An active child decides whether the editor level is played. With one, it stands in for the
    // listed levels from level 1; without one, the list plays as usual and the object is left
    // active.
    for (const Case c : {Case{true, "EEE"}, Case{false, "ABA"}}) {
        LevelGenerationFixture f;
        engine::SceneObject& editor = f.world.CreateObject("E");
        f.world.CreateObject("Ground", &editor).SetActive(c.childActive);
        f.Build(f.Templates("AB"), {}, &editor);
        EXPECT_EQ(f.Sequence(3), c.first3);
        EXPECT_EQ(editor.ActiveSelf(), !c.childActive) << "the hand-placed level is hidden once adopted";
    }
}

TEST(LevelGeneration, ClearingTheOnlyCloneOfTheCurrentLevelEmptiesGetLevel) {
    LevelGenerationFixture f;
    engine::SceneObject& managers = f.world.CreateObject("Managers");
    managers.AddComponent<LevelManager>();
    f.Build(f.Templates("A"));
    f.manager->Generate();
    EXPECT_TRUE(f.manager->ClearFirst());
    // The emptied entry remains, so GetLevel has to give null for an empty list as well as for a
    // missing one.
    EXPECT_EQ(f.manager->GetLevel(), nullptr);
    EXPECT_FALSE(f.manager->ClearFirst());
}

} // namespace
