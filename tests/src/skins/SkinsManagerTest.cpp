/*
 * Checks how the manager picks the skin in use, blends towards it and tells its listeners. A
 * change to another skin first sends a blended skin, then announces the target as active, and goes
 * on sending one blend per frame until the lerp time has passed. The target can be chosen by level
 * number, by index, by a step through the list or by the skin itself. The tests record events in
 * order, since listeners depend on a blend coming before the announcement. Empty skins are refused
 * both in content and at run time.
 */
#include "engine/core/Errors.h"
#include "engine/core/TempContent.h"
#include "src/support/GameCoreFixture.h"
#include "src/support/SkinsFixture.h"

#include <gtest/gtest.h>

using namespace arcade;
using namespace volleytest;

namespace {

// Three skins whose first colour is red, green and blue; every event recorded with its first colour.
struct ManagerFixture : SkinsFixture {
    std::vector<std::shared_ptr<Skin>> skins;
    std::vector<std::string> events;
    // Holds one value per lerp event, so its length counts the blend steps and its values show how
    // far each had gone.
    std::vector<float> lerpReds;

    // Listeners are added while the manager has no skins, so the very first announcement is
    // recorded as well. They capture this, so the fixture must stay where it was built.
    ManagerFixture() {
        for (const Color& c : {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)})
            skins.push_back(MakeSkin({c}));
        manager->OnActiveSkinChange().Add(
            [this](const std::shared_ptr<Skin>& s) { events.push_back("active " + Name(*s)); });
        manager->OnLerpingSkinChange().Add([this](const std::shared_ptr<Skin>& s) {
            events.push_back("lerp");
            lerpReds.push_back(s->GetColor(ColorTag(1)).r);
        });
    }
    // Skins are told apart by address, not by their colours; a skin outside the list, such as a
    // blended one, gives other.
    std::string Name(const Skin& s) const {
        for (size_t i = 0; i < skins.size(); ++i)
            if (skins[i].get() == &s)
                return std::to_string(i);
        return "other";
    }
    void Clear() {
        events.clear();
        lerpReds.clear();
    }
};

} // namespace

TEST(SkinsManager, ChoosesASkinEveryLevelsPerSkinLevelsCycling) {
    // The index is (level - 1) / levelsPerSkin, rounded down, modulo the number of skins. With 3
    // levels per skin and 4 skins, level 12 gives 11 / 3 = 3, and level 13 gives 12 / 3 = 4, which
    // wraps to 0. Zero levels per skin means the first skin for each level.
    const struct {
        int levelsPerSkin, skinCount, level, index;
    } cases[] = {{1, 2, 1, 0}, {1, 2, 2, 1}, {1, 2, 3, 0}, {3, 4, 12, 3}, {3, 4, 13, 0}, {0, 3, 1, 0},
                 {0, 3, 9, 0}, {2, 3, 2, 0}, {2, 3, 3, 1}, {2, 3, 6, 2},  {2, 3, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelsPerSkin) + " per skin, level " + std::to_string(c.level));
        SkinsFixture f;
        std::vector<std::shared_ptr<Skin>> skins;
        for (int i = 0; i < c.skinCount; ++i)
            skins.push_back(f.MakeSkin({}));
        f.manager->SetSkins(skins);
        f.manager->SetLevelsPerSkin(c.levelsPerSkin);
        EXPECT_EQ(f.manager->GetSkinIndexForLevel(c.level), c.index);
        EXPECT_EQ(f.manager->GetSkinForLevel(c.level), skins[static_cast<size_t>(c.index)]);
    }
}

TEST(SkinsManager, TheFirstChangeOnlyAnnouncesAndAnInstantBlendComesBeforeTheAnnouncement) {
    ManagerFixture f;
    f.manager->SetSkins(f.skins); // from no skin: no blend
    EXPECT_EQ(f.events, (std::vector<std::string>{"active 0"}));
    EXPECT_EQ(f.manager->LerpingSkin(), nullptr);
    f.Clear();
    // With no lerp time the single blend event already carries the finished target colour.
    f.manager->ChangeSkin(1); // lerpTime 0
    EXPECT_EQ(f.events, (std::vector<std::string>{"lerp", "active 1"}));
    EXPECT_EQ(f.manager->LerpingSkin()->GetColor(SkinsFixture::ColorTag(1)), Color(0, 1, 0, 1));
    f.Clear();
    // Three more frames bring no event, so an instant change leaves no blend running behind it.
    f.world.Step(3);
    EXPECT_TRUE(f.events.empty());
    f.manager->ChangeSkin(f.skins[1]); // the same skin again still blends and announces
    EXPECT_EQ(f.events, (std::vector<std::string>{"lerp", "active 1"}));
}

TEST(SkinsManager, ABlendStepsOncePerFrameInGameTimeAndEndsOnTheTarget) {
    ManagerFixture f;
    f.manager->SetSkins(f.skins);
    f.manager->SetLerpTime(0.5f);
    f.Clear();
    f.manager->ChangeSkin(1);
    // The target is announced at once, right after the first step, and not when the blend ends;
    // for the next half second the active skin and the displayed one differ.
    EXPECT_EQ(f.events, (std::vector<std::string>{"lerp", "active 1"}));
    ASSERT_EQ(f.lerpReds.size(), 1u);
    EXPECT_EQ(f.lerpReds[0], 1.f); // factor 0: the old skin's red
    f.world.Step(40);
    // 30 frames of 1/60 s after the first step; float sums may need one more frame to reach 1.
    ASSERT_GE(f.lerpReds.size(), 31u);
    ASSERT_LE(f.lerpReds.size(), 32u);
    // The first and last steps are checked separately. In between the red falls by 1/30 per step,
    // so step 15 is at 0.5.
    for (size_t i = 1; i < f.lerpReds.size() - 1; ++i)
        EXPECT_NEAR(f.lerpReds[i], 1.f - static_cast<float>(i) / 30.f, 1e-4f) << i;
    // The last step must be exact: the factor is clamped to 1, so an overshoot in the final frame
    // cannot show.
    EXPECT_EQ(f.lerpReds.back(), 0.f);
    EXPECT_EQ(f.manager->LerpingSkin()->GetColor(SkinsFixture::ColorTag(1)), Color(0, 1, 0, 1));

    // Slow motion stretches the blend.
    f.Clear();
    // At half speed the 0.5 s blend needs about 60 frames, so after 40 it is still running and has
    // sent 41 steps; at full speed it would have stopped at 31 or 32. The blend is green to blue,
    // so the count is tested and not the red.
    Time::SetTimeScale(0.5f);
    f.manager->ChangeSkin(2);
    f.world.Step(40);
    EXPECT_GT(f.lerpReds.size(), 40u);
    // The time scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1.f);
}

TEST(SkinsManager, AChangeDuringABlendRestartsItFromThePreviousTarget) {
    ManagerFixture f;
    f.manager->SetSkins(f.skins);
    f.manager->SetLerpTime(1.f);
    f.manager->ChangeSkin(1); // red toward green
    f.world.Step(10);
    std::vector<float> greens;
    // Added only now, so it hears nothing of the first blend. After 10 of 60 frames the displayed
    // green is about 0.17, which makes a start from 1 easy to tell from a start at the half-way
    // skin.
    f.manager->OnLerpingSkinChange().Add(
        [&](const std::shared_ptr<Skin>& s) { greens.push_back(s->GetColor(SkinsFixture::ColorTag(1)).g); });
    f.manager->ChangeSkin(2); // from green (the target), not from the half-way skin on screen
    ASSERT_EQ(greens.size(), 1u);
    EXPECT_EQ(greens[0], 1.f);
    f.world.Step(100);
    // Only one blend runs: each frame gives one step, and the blue one ends on blue.
    EXPECT_LE(greens.size(), 62u);
    EXPECT_EQ(f.manager->LerpingSkin()->GetColor(SkinsFixture::ColorTag(1)), Color(0, 0, 1, 1));
}

TEST(SkinsManager, StepsThroughTheListAndRejectsANegativeIndex) {
    ManagerFixture f;
    f.manager->SetSkins(f.skins);
    // Steps wrap at both ends: from 0 back to 2, then from 2 on to 0. An index past the end wraps
    // as well, so 4 with three skins is 1, whereas a negative index throws.
    f.manager->ChangeSkin(SkinsManager::SkinChangeProcessType::Decremental);
    EXPECT_EQ(f.manager->SelectedSkinIndex(), 2);
    EXPECT_EQ(f.manager->ActiveSkin(), f.skins[2]);
    f.manager->ChangeSkin(SkinsManager::SkinChangeProcessType::Incremental);
    EXPECT_EQ(f.manager->ActiveSkin(), f.skins[0]);
    f.manager->ChangeSkin(4);
    EXPECT_EQ(f.manager->SelectedSkinIndex(), 1);
    // Repeated draws test that a random index stays inside the list, not how evenly the skins are
    // chosen.
    for (int i = 0; i < 20; ++i) {
        f.manager->ChangeSkin(SkinsManager::SkinChangeProcessType::Random);
        EXPECT_GE(f.manager->SelectedSkinIndex(), 0);
        EXPECT_LT(f.manager->SelectedSkinIndex(), 3);
    }
    EXPECT_THROW(f.manager->ChangeSkin(-1), IndexOutOfRangeError);

    // An empty list leaves no index to wrap into, so these calls must do nothing and not throw.
    SkinsFixture empty;
    empty.manager->ChangeSkin(SkinsManager::SkinChangeProcessType::Random);
    empty.manager->ChangeSkin(0);
    EXPECT_EQ(empty.manager->ActiveSkin(), nullptr);
}

TEST(SkinsManager, FollowsTheLevelNumberFromTheFirstFrame) {
    GameCoreFixture game;
    // The level is stored before the managers are created, so that they start at 3. With two
    // levels per skin that is (3 - 1) / 2 = 1, the second skin; a manager that ignored the level
    // would show the first.
    game.world.Store().SetInt("Level", 3);
    game.CreateManagers();
    auto registry = Assets::Create<SkinsTagManager>();
    auto& manager = game.world.Add<SkinsManager>("Skins");
    manager.SetSkinsTagManager(registry);
    std::vector<std::shared_ptr<Skin>> skins{Assets::Create<Skin>(), Assets::Create<Skin>()};
    manager.EditSkins() = skins;
    manager.SetLevelsPerSkin(2);
    game.world.Step(1);
    EXPECT_EQ(manager.ActiveSkin(), skins[1]);
    // No frame is stepped after SetLevel(), so the skin has to change within the call. Level 5
    // gives 4 / 2 = 2, which wraps to 0, and level 4 gives 3 / 2 = 1.
    game.level->SetLevel(5);
    EXPECT_EQ(manager.ActiveSkin(), skins[0]);
    game.level->SetLevel(4);
    EXPECT_EQ(manager.ActiveSkin(), skins[1]);
}

namespace {

TEST(SkinsManager, AnEmptyEntryInTheContentsListIsAContentErrorNamingFileAndPosition) {
    volleytest::TempContent content;
    content.Write("skins/plain", R"({"type": "Skin"})");
    // The null stands between two valid entries, so the reported position has to come from the
    // list itself and cannot be right by being the first or the last.
    content.Write("scenes/themes", R"({"name": "Themes", "objects": [
        {"name": "Managers", "components": [
            {"type": "SkinsManager", "Skins": [{"asset": "skins/plain"}, null, {"asset": "skins/plain"}]}]}
    ]})");
    TestWorld world{TestWorldOptions{content.Dir()}};
    try {
        world.LoadScene("scenes/themes");
        FAIL() << "the scene loaded";
    } catch (const ContentError& error) {
        EXPECT_NE(error.File().find("scenes/themes"), std::string::npos) << error.what();
        EXPECT_EQ(error.ObjectPath(), "Managers");
        EXPECT_EQ(error.Field(), "skins[1]");
    }
    EXPECT_EQ(SkinsManager::Instance(), nullptr) << "nothing of the scene was placed";
}

// At run time an empty skin is refused with the platform's error, and what was in use stays.
TEST(SkinsManager, AnEmptySkinAtRunTimeIsRefusedAndTheSkinsInUseStay) {
    ManagerFixture f;
    f.manager->SetSkins(f.skins);
    ASSERT_EQ(f.manager->ActiveSkin(), f.skins[0]);
    // Cleared after the setup, so the empty event list below shows that the refused calls
    // announced nothing.
    f.Clear();
    EXPECT_THROW(f.manager->ChangeSkin(std::shared_ptr<Skin>()), InvalidReferenceError);
    EXPECT_THROW(f.manager->ChangeSkin(std::shared_ptr<Skin>(), 0.5f), InvalidReferenceError);
    // The valid skin comes first on purpose: the list must be checked to its end before anything
    // is replaced, or skin 1 would already be in use when the error is raised.
    EXPECT_THROW(f.manager->SetSkins({f.skins[1], nullptr}), InvalidReferenceError);
    EXPECT_EQ(f.manager->ActiveSkin(), f.skins[0]);
    EXPECT_EQ(f.manager->Skins(), f.skins);
    EXPECT_TRUE(f.events.empty());
    // Frames are run to show that no refused blend was left pending, and the change that follows
    // shows that the manager still works.
    f.world.Step(3);
    f.manager->ChangeSkin(1);
    EXPECT_EQ(f.manager->ActiveSkin(), f.skins[1]);
}

} // namespace
