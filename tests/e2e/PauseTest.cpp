/*
 * Plays whole game scenes through the pause and checks that whatever is in motion stands still
 * under it and goes on afterwards. Most tests follow one path: bring a level into play, pause it,
 * take a snapshot, step on for many frames, compare, then leave the pause and look again. The
 * snapshots are plain values read from the current world, so a fixture has to be alive when one is
 * taken. Pauses come from the button, from lost focus or straight from the controller.
 */
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichTextLabel.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/core/CoroutineProcessorsCollection.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/EffectsManager.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/screens/LevelCardDisplay.h"
#include "src/screens/PauseController.h"
#include "src/screens/StartPanel.h"
#include "src/screens/TextPopUp.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace volleytest {
namespace {

using arcade::PanelManager;
using engine::Time;

// Has no behaviour of its own; it only gives a test something in the world to start a coroutine
// on.
class Host : public engine::Component {};

constexpr const char* kCard = "Canvas/Pause/Card";

// The dead are left out, so an enemy that dies between two snapshots shortens the list and makes
// them differ, just as a step does.
struct Walkers {
    std::vector<glm::vec3> positions;
    static Walkers Now() {
        Walkers w;
        for (auto* enemy : engine::World::Current().FindAll<volley::AIBehaviour>())
            if (!enemy->IsDead())
                w.positions.push_back(enemy->GetTransform().Position());
        return w;
    }
    // Compares sizes and then exact floats, with no tolerance: the smallest move of one enemy is a
    // difference.
    bool operator==(const Walkers&) const = default;
};

// Needs both the active object and the opened panel, so an active card that does not yet report
// itself opened does not count.
bool CardShown(GameSceneFixture& game) {
    return game.Object(kCard).ActiveInHierarchy() &&
           game.Object(kCard).GetComponent<arcade::ZelPanel>()->IsOpened();
}

// A started level, with the start tap's volley landed and the enemies on their way.
void StartLevel(GameSceneFixture& game) {
    game.Wait();
    game.ClickAt({540, 900});
    game.Wait();
    // A failed assertion returns from this helper only; the calling test records the failure and
    // runs on.
    ASSERT_TRUE(game.Level().IsPlaying());
}

TEST(PauseTest, ThePauseButtonStopsTheWalkAndGameTimeAndResumeGoesOn) {
    GameSceneFixture game;
    StartLevel(game);
    ASSERT_TRUE(game.Object("Canvas/Pause/Button").ActiveSelf()) << "the pause button shows during play";
    auto& host = game.world.Add<Host>();
    int calls = 0;
    // At 60 frames a second this wait is about 30 frames. The pause below lasts at least 150, so a
    // wait that ignored it would have made its call by then, while the 40 frames after Resume are
    // enough for it to run out.
    host.StartRoutine(arcade::CoroutineProcessorsCollection::InvokeAfter(0.5f, [&] { ++calls; }));

    game.Click("Canvas/Pause/Button");
    game.world.Step(30);
    ASSERT_TRUE(game.Level().IsPaused());
    EXPECT_TRUE(CardShown(game)) << "the card's animation runs in real time";
    EXPECT_FALSE(game.Object("Canvas/Pause/Button").ActiveSelf());
    const Walkers before = Walkers::Now();
    // Two empty lists are equal, so without an enemy the check that nobody walks would prove
    // nothing.
    ASSERT_FALSE(before.positions.empty());
    const float time = Time::time();
    game.world.Step(120);
    EXPECT_EQ(Walkers::Now(), before) << "nobody walks";
    EXPECT_EQ(Time::time(), time);
    EXPECT_EQ(calls, 0) << "a wait in game time waits for the pause";
    // A touch on the card's backdrop is no volley.
    game.ClickAt({540, 1700});
    EXPECT_FALSE(arcade::LevelGenerationManager::Instance()
                     ->GetLevel()
                     ->GetComponentInChildren<volley::ArcherBehaviour>()
                     ->IsLoaded());

    game.Click("Canvas/Pause/Card/Box/Resume");
    game.world.Step(40);
    EXPECT_TRUE(game.Level().IsPlaying());
    EXPECT_FALSE(game.Object(kCard).ActiveInHierarchy());
    EXPECT_NE(Walkers::Now(), before) << "the walk goes on";
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(Time::timeScale(), 1.f, 0.01f);
}

// What the player watches on a timer: the pop-ups on screen (where each is, how faded), the level's
// card (its fade), and whether the slow motion of a volley is still on.
struct TimedInterface {
    std::vector<glm::vec3> popUpPlaces;
    // Runs parallel to popUpPlaces: entry i of both comes from the same pop-up.
    std::vector<float> popUpAlphas;
    // This and cardAlpha keep their defaults when the world has no level card.
    bool cardShowing = false;
    float cardAlpha = 0.f;
    static TimedInterface Now() {
        TimedInterface t;
        engine::World& world = engine::World::Current();
        // Pop-ups with a negative ShownFrame or no label are passed over, which lets the lists
        // become empty once the shown ones run out.
        for (auto* popUp : world.FindAll<volley::TextPopUp>())
            if (popUp->ShownFrame() >= 0 && popUp->Label()) {
                t.popUpPlaces.push_back(popUp->GetTransform().Position());
                t.popUpAlphas.push_back(popUp->Label()->GetColor().a);
            }
        if (auto* card = world.FindFirst<volley::LevelCardDisplay>()) {
            t.cardShowing = card->IsShowing();
            t.cardAlpha = card->Group ? card->Group->Alpha() : 0.f;
        }
        return t;
    }
    // Covers the four fields above. The time scale is not among them, so the test reads it
    // separately from Time.
    bool operator==(const TimedInterface&) const = default;
};

TEST(PauseTest, ThePausedGamesTimedInterfaceHoldsStillAndGoesOnAfterResume) {
    GameSceneFixture game;
    StartLevel(game);
    // A tap looses a volley: slow motion after a short delay, for its real seconds.
    game.ClickAt({540, 900});
    game.world.Step(20);
    ASSERT_LT(Time::timeScale(), 0.9f) << "the volley's slow motion began";
    auto& effects = *volley::EffectsManager::Instance();
    effects.ShowCallout("Double!", {0.f, 0.f, 20.f});
    effects.ShowBigText("Perfect!", glm::vec3{0.f, 0.f, 25.f});
    game.world.FindFirst<volley::LevelCardDisplay>()->Show();
    // A few frames only, so that the pause catches the pop-ups, the card and the slow motion all
    // partway through.
    game.world.Step(6);

    game.Click("Canvas/Pause/Button");
    game.world.Step(2);
    ASSERT_TRUE(game.Level().IsPaused());
    const TimedInterface paused = TimedInterface::Now();
    // One for the callout and one for the big text. The count also keeps the comparison below from
    // passing on empty lists.
    ASSERT_EQ(paused.popUpPlaces.size(), 2u);
    ASSERT_TRUE(paused.cardShowing);
    // Longer than the pop-ups, the card and the slow motion last.
    game.world.Step(300);
    EXPECT_EQ(TimedInterface::Now(), paused) << "nothing timed moves under the pause menu";

    game.Click("Canvas/Pause/Card/Box/Resume");
    game.world.Step(30);
    ASSERT_TRUE(game.Level().IsPlaying());
    // A slow motion that had used up its seconds during the 300 paused frames would be back near 1
    // here.
    EXPECT_LT(Time::timeScale(), 0.5f) << "the slow motion has the rest of its seconds";
    EXPECT_NE(TimedInterface::Now(), paused) << "and the interface goes on";
    game.Wait();
    const TimedInterface after = TimedInterface::Now();
    EXPECT_TRUE(after.popUpPlaces.empty()) << "the pop-ups ran out";
    EXPECT_FALSE(after.cardShowing);
    EXPECT_NEAR(Time::timeScale(), 1.f, 0.01f);
}

TEST(PauseTest, LosingFocusPausesOnlyALevelBeingPlayed) {
    GameSceneFixture game;
    game.Wait();
    game.world.Input().LoseFocus();
    game.world.Step(2);
    EXPECT_TRUE(game.Level().IsNotPlaying()) << "the start screen has nothing to pause";
    EXPECT_TRUE(PanelManager::IsOpen<volley::StartPanel>());

    game.ClickAt({540, 900});
    game.Wait();
    game.world.Input().LoseFocus();
    game.world.Step(30);
    EXPECT_TRUE(game.Level().IsPaused());
    EXPECT_TRUE(CardShown(game));
    // Losing it again while paused changes nothing.
    game.world.Input().LoseFocus();
    // If losing focus toggled the pause, the level would be playing again after these frames.
    game.world.Step(2);
    EXPECT_TRUE(game.Level().IsPaused());
}

TEST(PauseTest, RestartAndQuitDropWhatTheAbandonedAttemptScored) {
    struct Case {
        const char* button;
        bool playingAfter;
    };
    for (const Case& c : {Case{"Restart", true}, Case{"Quit", false}}) {
        SCOPED_TRACE(c.button);
        // Made anew for each button, so Quit does not begin with the scene that Restart left.
        GameSceneFixture game;
        game.Wait();
        game.Score().SetScore(12); // what the run had won before this level
        game.ClickAt({540, 900});
        game.Wait();
        // Added to the current score, not set outright, so anything the opening volley won stays
        // in it. With nothing won, 12 becomes 17, and leaving must bring it back to 12.
        game.Score().SetScore(game.Score().Score() + 5);
        game.Click("Canvas/Pause/Button");
        game.world.Step(30);
        ASSERT_TRUE(game.Level().IsPaused());
        game.Click(std::string("Canvas/Pause/Card/Box/") + c.button);
        game.world.Step(40);
        EXPECT_EQ(game.Score().Score(), 12);
        EXPECT_EQ(game.Level().Level(), 1) << "leaving a level does not advance";
        EXPECT_EQ(game.Level().IsPlaying(), c.playingAfter);
        // The two outcomes exclude each other: Restart goes straight back into play, Quit ends on
        // the start panel.
        EXPECT_EQ(PanelManager::IsOpen<volley::StartPanel>(), !c.playingAfter);
        EXPECT_FALSE(game.Object(kCard).ActiveInHierarchy());
        EXPECT_NEAR(Time::timeScale(), 1.f, 0.01f) << "time runs again";
    }
}

TEST(PauseTest, ThePausedGameHoldsTheBotAndItPlaysOnAfterResume) {
    GameSceneFixture game;
    auto& bot = game.world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
    // One level is enough for the bot to report a result, which is what the last loop waits for.
    bot.Levels = 1;
    bot.Output = [](const std::string&) {};
    // The bot has to get the level going by itself; the limit keeps a bot that never does from
    // hanging the test.
    for (int i = 0; i < 600 && !game.Level().IsPlaying(); ++i)
        game.world.Step(1);
    game.world.Step(90);
    ASSERT_TRUE(game.Level().IsPlaying());
    // Called directly instead of clicking the button, so the pointer state compared below is not
    // one that the test itself produced.
    game.Object("Canvas/Pause").GetComponent<volley::PauseController>()->Pause();
    game.world.Step(1);
    // A copy, so the frames stepped below cannot change what they are compared with.
    const engine::InputState held = game.world.GetInput();
    const Walkers before = Walkers::Now();
    for (int i = 0; i < 200; ++i) {
        game.world.Step(1);
        // Checked on each frame, because a press and its release within the 200 frames would go
        // unseen by a single check at the end.
        ASSERT_EQ(game.world.GetInput().mouseButtons[0], held.mouseButtons[0]) << "frame " << i;
        ASSERT_EQ(game.world.GetInput().mousePosition, held.mousePosition) << "frame " << i;
    }
    EXPECT_EQ(Walkers::Now(), before);
    EXPECT_TRUE(bot.Results().empty());

    game.Object("Canvas/Pause").GetComponent<volley::PauseController>()->Resume();
    // Up to 7200 frames, two minutes at 60 a second, and it stops at the first result.
    for (int i = 0; i < 60 * 120 && bot.Results().empty(); ++i)
        game.world.Step(1);
    ASSERT_EQ(bot.Results().size(), 1u) << "the bot finished the level after the pause";
}

} // namespace
} // namespace volleytest
