/*
 * Plays coin pickups and level wins in the game's scene and checks what the panels show frame by
 * frame. A pickup is imitated by storing the coin and then launching its flight, so the stored
 * total runs ahead of the counter's text until the flight ends, and the tests compare the two on
 * the way. The last test follows the win card's score instead. Each test builds its own game and
 * lets the panels settle before it acts.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/core/CoinsManager.h"
#include "src/gameplay/EffectsManager.h"
#include "src/screens/CoinFlyer.h"
#include "src/screens/CoinsPanel.h"
#include "src/screens/WinPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelManager;

// A coin collected in front of the camera, in the order a coin's pickup does it: stored, then launched.
void CollectCoinAhead() {
    // Needs a running GameSceneFixture, since both managers are dereferenced without a check.
    arcade::CoinsManager& coins = *arcade::CoinsManager::Instance();
    coins.SetCoins(coins.Coins() + 1);
    volley::EffectsManager::Instance()->FlyCoins({0.f, 1.f, 12.f}, 1);
}

TEST(FeelScreensTest, ACollectedCoinFliesToTheCounterAndIsCountedWhenItLandsOnce) {
    GameSceneFixture game;
    game.Wait();
    auto* counter = PanelManager::GetPanel<volley::CoinsPanel>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "0");

    CollectCoinAhead();
    EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(), 1) << "the total is stored at once";
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "0") << "the counter waits for the coin";
    ASSERT_EQ(game.world.FindAll<volley::CoinFlyer>().size(), 1u);
    // Kept as a value, because the flyer is looked up afresh after the steps and is gone by the
    // end.
    const glm::vec3 launched = game.world.FindAll<volley::CoinFlyer>()[0]->GetTransform().Position();

    game.world.Step(15);
    ASSERT_EQ(game.world.FindAll<volley::CoinFlyer>().size(), 1u);
    const glm::vec3 icon = counter->CoinIcon->GetTransform().Position();
    const glm::vec3 midway = game.world.FindAll<volley::CoinFlyer>()[0]->GetTransform().Position();
    // Only the distance to the icon is compared, so the shape of the flight path is free to
    // change.
    EXPECT_LT(glm::distance(midway, icon), glm::distance(launched, icon)) << "on its way to the counter";
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "0");

    game.world.Step(40);
    EXPECT_TRUE(game.world.FindAll<volley::CoinFlyer>().empty()) << "landed and gone";
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "1");
    EXPECT_EQ(counter->InFlight(), 0);
    game.world.Step(60);
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "1") << "counted once";
    EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(), 1);
}

TEST(FeelScreensTest, ACoinWhoseFlightIsCutShortIsStillShownAndNeverTwice) {
    GameSceneFixture game;
    game.Wait();
    auto* counter = PanelManager::GetPanel<volley::CoinsPanel>();
    CollectCoinAhead();
    CollectCoinAhead();
    // Five frames leave both coins in the air: 2 stored less 2 in flight shows 0.
    game.world.Step(5);
    EXPECT_EQ(counter->InFlight(), 2);
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "0");
    // One of them is taken away before it lands (a scene torn down, say).
    engine::World::Current().Destroy(&game.world.FindAll<volley::CoinFlyer>()[0]->Owner());
    // After the step the lost coin no longer counts as in flight, so 2 stored less 1 still flying
    // shows 1.
    game.world.Step(1);
    EXPECT_EQ(counter->InFlight(), 1);
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "1");
    game.world.Step(60);
    EXPECT_EQ(counter->InFlight(), 0);
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "2");
}

TEST(FeelScreensTest, ACoinInTheAirWhenTheLevelIsWonStillLandsOnTheCounter) {
    GameSceneFixture game;
    game.Wait();
    // The tap starts the level, so the win below ends a level in play.
    game.ClickAt({540, 900});
    CollectCoinAhead();
    game.world.Step(3);
    game.Level().WinLevel();
    game.world.Step(3);
    // The result card clears the pop-ups; the coin is not one of them.
    ASSERT_EQ(game.world.FindAll<volley::CoinFlyer>().size(), 1u);
    // The win pays its own coins (stars, a streak of the start tap's volley) straight onto the counter.
    const int total = arcade::CoinsManager::Instance()->Coins();
    // The total is read after the win because its payout is not fixed here. If the win paid 3, the
    // total would be 4 and the counter 3, short of the flying coin alone.
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), std::to_string(total - 1));
    game.world.Step(60);
    EXPECT_TRUE(game.world.FindAll<volley::CoinFlyer>().empty());
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), std::to_string(total));
}

TEST(FeelScreensTest, TheWinCardCountsTheScoreUpAndEndsOnIt) {
    struct Case {
        int score;
        bool countsUp;
    };
    for (const Case c : {Case{37, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.score);
        // A fresh game for each score, so no case starts from the card or score of the one before.
        GameSceneFixture game;
        game.Wait();
        game.ClickAt({540, 900});
        game.Score().SetScore(c.score);
        game.Level().WinLevel();
        auto* win = PanelManager::GetPanel<volley::WinPanel>();
        ASSERT_NE(win, nullptr);
        game.world.Step(1);
        // The starting touch's volley may still kill until the win: the card counts to what it saw.
        const int target = game.Score().Score();
        // One frame in, a score of 37 must still be climbing. A target of 1 is exempt, as it has
        // no whole number between 0 and itself to show.
        if (c.countsUp && target > 1) {
            EXPECT_LT(win->ShownScore(), target);
        }
        int last = win->ShownScore();
        // Checked on each frame, so a dip that recovers before the end still fails. Equal values
        // pass, since the number may rest between steps.
        for (int frame = 0; frame < 90; ++frame) {
            game.world.Step(1);
            ASSERT_GE(win->ShownScore(), last) << "never counts down";
            last = win->ShownScore();
        }
        EXPECT_EQ(win->ShownScore(), target);
        EXPECT_EQ(game.Text("Canvas/Win/Card/Score"), std::to_string(target));
    }
}

} // namespace
} // namespace volleytest
