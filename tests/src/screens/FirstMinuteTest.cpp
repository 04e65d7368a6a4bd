#include "engine/core/KeyValueStore.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RichTextLabel.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/AimArea.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/EffectsManager.h"
#include "src/gameplay/LevelBehaviour.h"
#include "src/gameplay/LevelCard.h"
#include "src/gameplay/LevelController.h"
#include "src/gameplay/LevelStars.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/generation/LevelProvider.h"
#include "src/screens/LevelCardDisplay.h"
#include "src/screens/TutorialOverlay.h"
#include "src/screens/TutorialProgress.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using volley::GestureLesson;
using volley::TutorialOverlay;
using volley::TutorialProgress;
using Step = GestureLesson::Step;

// The game at 400 dots per inch: 100 pixels are a quarter of an inch.
struct FirstMinute : GameSceneFixture {
    TutorialOverlay& Overlay() const { return *engine::World::Current().FindFirst<TutorialOverlay>(); }
    volley::LevelCardDisplay& Card() const {
        return *engine::World::Current().FindFirst<volley::LevelCardDisplay>();
    }
    int32_t Seen() const { return engine::World::Current().Store().GetInt(TutorialProgress::KEY, 0); }

    void Press(glm::vec2 at) {
        pointer = at;
        world.Input().SetMousePosition(pointer);
        world.Input().SetMouseButton(0, true);
        world.Step(1);
    }
    void MoveBy(glm::vec2 pixels, int frames) {
        for (int i = 0; i < frames; ++i) {
            pointer += pixels / float(frames);
            world.Input().SetMousePosition(pointer);
            world.Step(1);
        }
    }
    void Lift() {
        world.Input().SetMouseButton(0, false);
        world.Step(1);
    }
    // Puts the ring just ahead of the wall, where a volley hits nobody.
    void AimShort() { Player().AimTransform->SetPosition(LevelRoot().TransformPoint({0.f, 0.02f, 4.f})); }
    // Starts the level with a tap and steps until the archer can load again, well before the goblins
    // reach the gate.
    void StartWithATap(bool harmless = false) {
        Wait();
        if (harmless)
            AimShort();
        ClickAt({540, 900});
        world.Step(5);
        UntilTheShotIsOver();
    }
    void UntilTheShotIsOver() {
        for (int frame = 0; frame < 600 && Archer().IsShooting(); ++frame)
            world.Step(1);
        world.Step(30);
    }
    volley::ArcherBehaviour& Archer() const { return *Player().GetComponent<volley::ArcherBehaviour>(); }
    // Builds level `n` afresh, as the result screen's button would.
    void BuildLevel(int n) {
        Level().GoToLevelImmediate(n);
        Level().CompleteLevel();
        world.Step(2);
    }
    volley::PlayerBehaviour& Player() const {
        return *engine::World::Current().FindFirst<volley::PlayerBehaviour>();
    }
    glm::vec3 Ring() const { return Player().AimTransform->Position(); }
    engine::Transform& LevelRoot() const {
        return volley::LevelController::Instance()->CurrentLevel()->GetTransform();
    }

    glm::vec2 pointer{0.f};
};

TEST(FirstMinuteTest, TheHandOnLevelOneWaitsForARealHoldDragAndRelease) {
    FirstMinute game;
    TutorialOverlay& overlay = game.Overlay();
    ASSERT_TRUE(overlay.IsTeaching());
    // The volleys of this test hit nobody: the level goes on to show the gate's label.
    game.StartWithATap(true);
    // The start tap loaded and loosed a volley, but a tap is no drag: the hand still shows the hold.
    EXPECT_EQ(overlay.Lesson().Current(), Step::Hold);
    EXPECT_TRUE(overlay.IsHandShown());
    EXPECT_EQ(game.Text("Canvas/First Minute/Hand/Caption/Text"), "Hold to load arrows");

    game.Press({540, 900});
    EXPECT_EQ(overlay.Lesson().Current(), Step::Drag);
    game.world.Step(1);
    EXPECT_EQ(game.Text("Canvas/First Minute/Hand/Caption/Text"), "Drag to aim");
    game.MoveBy({0.f, -60.f}, 4); // 0.15 inch, back toward the wall
    EXPECT_EQ(overlay.Lesson().Current(), Step::Drag);
    game.MoveBy({0.f, -60.f}, 4); // 0.3 inch from the touch
    EXPECT_EQ(overlay.Lesson().Current(), Step::Release);
    game.world.Step(1);
    EXPECT_EQ(game.Text("Canvas/First Minute/Hand/Caption/Text"), "Let go to shoot");
    EXPECT_EQ(game.Seen() & TutorialProgress::Gestures, 0);
    game.Lift();
    EXPECT_TRUE(overlay.Lesson().IsDone());
    EXPECT_NE(game.Seen() & TutorialProgress::Gestures, 0);
    game.world.Step(5);
    game.UntilTheShotIsOver();
    EXPECT_FALSE(overlay.IsHandShown());
    // With the hand done, the gate's counter is explained.
    ASSERT_TRUE(game.Level().IsPlaying());
    EXPECT_TRUE(overlay.IsLabelShown(false));
    EXPECT_EQ(game.Text("Canvas/First Minute/Gate Label/Text"), "Gate: goblins that pass it");
}

TEST(FirstMinuteTest, APopUpOverTheRingHidesTheHandUntilItHasGone) {
    FirstMinute game;
    TutorialOverlay& overlay = game.Overlay();
    game.StartWithATap(true);
    ASSERT_TRUE(overlay.IsHandShown());
    volley::EffectsManager& effects = *volley::EffectsManager::Instance();

    // Far down the road, the pop-up is nowhere near the hand.
    effects.ShowText("+1", game.LevelRoot().TransformPoint({0.f, 0.f, 60.f}));
    game.world.Step(2);
    EXPECT_TRUE(overlay.IsHandShown());

    // "Perfect!" goes above the ring, where the hand shows the gestures: the hand waits for it.
    effects.ShowBigText("Perfect!", game.Ring());
    game.world.Step(2);
    EXPECT_FALSE(overlay.IsHandShown());
    game.world.Step(20);
    EXPECT_FALSE(overlay.IsHandShown()) << "for as long as it is on the screen";
    game.world.Step(60);
    EXPECT_TRUE(overlay.IsHandShown()) << "and comes back when it has gone";
    EXPECT_EQ(overlay.Lesson().Current(), Step::Hold) << "nothing was taught meanwhile";
}

TEST(FirstMinuteTest, ATouchDuringAShotTeachesNothing) {
    FirstMinute game;
    game.StartWithATap();
    game.Press({540, 900});
    game.MoveBy({0.f, 120.f}, 4);
    game.Lift();
    ASSERT_TRUE(game.Overlay().Lesson().IsDone());

    // A second level 1 after a loss: the arrows of a release are in the air when the next touch comes.
    engine::World::Current().Store().DeleteKey(TutorialProgress::KEY);
    game.Level().LoseLevel();
    game.Level().CompleteLevel();
    game.StartWithATap();
    game.Press({540, 900});
    game.MoveBy({0.f, 40.f}, 2);
    game.Lift(); // no drag: back to the hold, and this release starts a shot
    ASSERT_EQ(game.Overlay().Lesson().Current(), Step::Hold);
    game.Press({540, 900});
    EXPECT_EQ(game.Overlay().Lesson().Current(), Step::Hold)
        << "a touch while the archer shoots loads nothing";
    game.Lift();
}

TEST(FirstMinuteTest, NothingOfLevelOneComesBackOnceItIsWonOrSeen) {
    struct Case {
        const char* what;
        int32_t seen;
        int level;
        bool teaching;
    };
    const std::vector<Case> cases = {
        {"a fresh player on level 1", 0, 1, true},
        {"level 1 again after the gestures were done", TutorialProgress::Gestures, 1, false},
        {"level 2 of a fresh player", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstMinute game;
        engine::World::Current().Store().SetInt(TutorialProgress::KEY, c.seen);
        game.BuildLevel(c.level);
        EXPECT_EQ(game.Overlay().IsTeaching(), c.teaching);
        game.StartWithATap(true);
        EXPECT_EQ(game.Overlay().IsHandShown(), c.teaching);
        EXPECT_EQ(game.Overlay().IsLegendShown(), c.level == 1);
    }

    // Winning level 1 marks all of it seen, done or not, and level 2 shows none of it.
    FirstMinute game;
    game.StartWithATap();
    game.Level().WinLevel();
    game.world.Step(2);
    EXPECT_EQ(game.Seen() & TutorialProgress::LEVEL_ONE, TutorialProgress::LEVEL_ONE);
    game.Level().CompleteLevel();
    game.StartWithATap();
    EXPECT_EQ(game.Level().Level(), 2);
    EXPECT_FALSE(game.Overlay().IsTeaching());
    EXPECT_FALSE(game.Overlay().IsHandShown());
    EXPECT_FALSE(game.Overlay().IsLegendShown());
    EXPECT_FALSE(game.Overlay().IsLabelShown(false));
}

TEST(FirstMinuteTest, TheWallsLabelComesOnTheFirstLevelWithAWallAndOnlyOnce) {
    FirstMinute game;
    engine::World::Current().Store().SetInt(TutorialProgress::KEY, TutorialProgress::LEVEL_ONE);
    game.BuildLevel(6);
    game.StartWithATap(true);
    EXPECT_TRUE(game.Overlay().IsLabelShown(true));
    EXPECT_FALSE(game.Overlay().IsLabelShown(false));
    EXPECT_EQ(game.Text("Canvas/First Minute/Wall Label/Text"), "Wall: imps that reach it");
    game.world.Step(60 * 7);
    EXPECT_FALSE(game.Overlay().IsLabelShown(true));
    EXPECT_NE(game.Seen() & TutorialProgress::WallLabel, 0);
    game.BuildLevel(6);
    game.StartWithATap();
    EXPECT_FALSE(game.Overlay().IsLabelShown(true));
}

TEST(FirstMinuteTest, OnlyTheFirstLossShowsAHint) {
    FirstMinute game;
    game.StartWithATap();
    game.Level().LoseLevel();
    game.Wait();
    EXPECT_TRUE(game.Overlay().IsHintShown());
    EXPECT_NE(game.Text("Canvas/First Minute/Loss Hint").find("ahead of the enemies"), std::string::npos);
    game.Level().CompleteLevel();
    game.world.Step(2);
    EXPECT_FALSE(game.Overlay().IsHintShown());
    game.StartWithATap();
    game.Level().LoseLevel();
    game.Wait();
    EXPECT_FALSE(game.Overlay().IsHintShown());
}

TEST(FirstMinuteTest, EachLevelOpensWithTheCardItsTemplateWrites) {
    FirstMinute game;
    arcade::LevelProvider* provider = engine::World::Current().FindFirst<arcade::LevelProvider>();
    ASSERT_NE(provider, nullptr);
    // Every template, special ones included, says its name and goal, and where the ring may go.
    std::vector<engine::Ref<engine::SceneObject>> templates = provider->levels;
    for (const auto& special : provider->specialLevels)
        templates.push_back(special.Template);
    ASSERT_GE(templates.size(), 13u);
    for (const auto& level : templates) {
        SCOPED_TRACE(level->Name());
        const auto* card = level->GetComponent<volley::LevelCard>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Title, level->Name());
        EXPECT_FALSE(card->Goal.empty());
        EXPECT_NE(level->GetComponent<volley::AimArea>(), nullptr);
    }

    const std::vector<std::pair<int, std::string>> cases = {
        {6, "Imp Swarm: stop them at the wall"},
        {7, "Bullseye: hit the target to win at once"},
        {8, "Treasure Field: shoot the coins before the goblins arrive"},
    };
    for (const auto& [level, text] : cases) {
        SCOPED_TRACE(text);
        game.BuildLevel(level);
        game.world.Step(2);
        EXPECT_TRUE(game.Card().IsShowing());
        EXPECT_EQ(game.Text("Canvas/First Minute/Card/Goal"), text);
        EXPECT_EQ(game.Text("Canvas/First Minute/Card/Level"), "Level " + std::to_string(level));
        // About a second, in real time: a slow motion does not hold it.
        game.world.Step(60);
        EXPECT_TRUE(game.Card().IsShowing());
        game.world.Step(40);
        EXPECT_FALSE(game.Card().IsShowing());
    }
}

TEST(FirstMinuteTest, TheLevelCardShowsTheBestStarsKeptForItsLevel) {
    FirstMinute game;
    const volley::LevelStars& stars = *engine::World::Current().FindFirst<volley::LevelStars>();
    engine::World::Current().Store().SetInt(volley::LevelStars::StarsKey(4), 2);
    engine::World::Current().Store().SetInt(volley::LevelStars::StarsKey(5), 3);
    // A level never won shows the three still to earn; a stored rating out of range counts as the
    // nearest.
    engine::World::Current().Store().SetInt(volley::LevelStars::StarsKey(6), 9);
    for (const auto& [level, best] : std::vector<std::pair<int, int>>{{3, 0}, {4, 2}, {5, 3}, {6, 3}}) {
        SCOPED_TRACE(level);
        game.BuildLevel(level);
        game.world.Step(2);
        ASSERT_TRUE(game.Card().IsShowing());
        EXPECT_EQ(game.Text("Canvas/First Minute/Card/Stars"), stars.StarsRichText(best));
    }
    EXPECT_NE(stars.StarsRichText(2), stars.StarsRichText(3));
}

TEST(FirstMinuteTest, TheRingStartsAheadOfTheNearestEnemiesAndNeverLeavesTheGround) {
    for (int level : {1, 2, 6}) {
        SCOPED_TRACE(level);
        FirstMinute game;
        game.BuildLevel(level);
        game.world.Step(2);
        const engine::Transform& root = game.LevelRoot();
        const glm::vec3 ring = root.InverseTransformPoint(game.Ring());
        float nearest = 1e9f;
        for (volley::AIBehaviour* enemy : engine::World::Current().FindAll<volley::AIBehaviour>())
            nearest = std::min(nearest, root.InverseTransformPoint(enemy->GetTransform().Position()).z);
        // Between the base and the nearest enemies, a volley's walk ahead of them, on the road.
        EXPECT_LT(ring.z, nearest - 3.f);
        EXPECT_GT(ring.z, nearest - 9.f);
        EXPECT_LE(std::abs(ring.x), 2.5f + 1e-3f);

        game.StartWithATap();
        const auto* area = root.Owner().GetComponent<volley::AimArea>();
        ASSERT_NE(area, nullptr);
        // A long drag to the right, then one far forward, then one back past the wall.
        const std::vector<std::pair<glm::vec2, const char*>> drags = {
            {{3000.f, 0.f}, "right"}, {{0.f, 4000.f}, "forward"}, {{-3000.f, -9000.f}, "back and left"}};
        for (const auto& [drag, what] : drags) {
            SCOPED_TRACE(what);
            game.Press({540, 900});
            game.MoveBy(drag, 30);
            const glm::vec3 local = root.InverseTransformPoint(game.Ring());
            EXPECT_GE(local.x, area->Min.x - 1e-3f);
            EXPECT_LE(local.x, area->Max.x + 1e-3f);
            EXPECT_GE(local.z, area->Min.y - 1e-3f);
            EXPECT_LE(local.z, area->Max.y + 1e-3f);
            game.world.Input().SetMouseButton(0, false);
            game.Wait();
        }
    }
}

} // namespace
} // namespace volleytest
