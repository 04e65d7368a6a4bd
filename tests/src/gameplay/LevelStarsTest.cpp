#include "src/gameplay/LevelStars.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "src/core/CoinsManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/CoinBehaviour.h"
#include "src/gameplay/CoinRewards.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/generation/LevelGenerationManager.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

using namespace volley;

namespace {

TEST(LevelStars, StarsFollowTheShareOfPointsLeft) {
    struct Case {
        int left, start, stars;
    };
    // With the game's shares: 80 % left for three stars, half for two.
    const Case cases[] = {
        {5, 5, 3},  {4, 5, 3},  // one point lost of five still shines
        {3, 5, 2},  {5, 10, 2}, // 60 % and exactly half
        {4, 10, 1}, {1, 5, 1},  // below half
        {0, 5, 1},  {-2, 5, 1}, // a win at no points left (the last goblin shot at the gate) is a win
        {9, 5, 3},              // more than the start (points bought during the level) is full marks
        {0, 0, 3},              // nothing to lose
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelStars::StarsFor(c.left, c.start, 0.8f, 0.5f), c.stars) << c.left << " of " << c.start;
}

TEST(CoinRewards, AStreakPaysOneCoinPerKillFromTheThirdUpToTheCap) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 3}, {8, 6}, {30, 6}};
    for (const auto& [kills, coins] : cases)
        EXPECT_EQ(CoinRewards::StreakCoins(kills, 3, 6), coins) << kills << " kills";
}

struct Game : volleytest::GameSceneFixture {
    Game() {
        Wait();
        // Started without the start tap, so that no volley kills anything the test does not.
        Level().StartLevel();
        world.Step(2);
    }
    static std::vector<FinishHealthBehaviour*> Posts() {
        return LevelGenerationManager::Instance()
            ->GetLevel()
            ->GetComponentsInChildren<FinishHealthBehaviour>();
    }
    static std::vector<AIBehaviour*> Enemies() {
        return LevelGenerationManager::Instance()->GetLevel()->GetComponentsInChildren<AIBehaviour>();
    }
    CoinRewards& Rewards() const { return *engine::World::Current().FindFirst<CoinRewards>(); }
    int Coins() const { return CoinsManager::Instance()->Coins(); }
};

TEST(LevelStars, AWinIsRatedStoredAsTheBestOfTheLevelAndPaidOnTheWinCard) {
    struct Case {
        int pointsLost;
        int stored; // before the win
        int stars;
        int kept;
    };
    // Level 1's gate has 5 points.
    for (const Case& c : {Case{0, 0, 3, 3}, Case{2, 0, 2, 2}, Case{4, 3, 1, 3}}) {
        SCOPED_TRACE(std::to_string(c.pointsLost) + " points lost");
        Game game;
        if (c.stored)
            game.world.Store().SetInt("Stars 1", c.stored);
        for (int i = 0; i < c.pointsLost; ++i)
            Game::Posts().front()->RemoveHealth();
        const int coins = game.Coins();
        game.Level().WinLevel();
        game.world.Step(1);
        LevelStars& stars = *engine::World::Current().FindFirst<LevelStars>();
        EXPECT_EQ(stars.LastStars(), c.stars);
        EXPECT_EQ(game.world.Store().GetInt("Stars 1"), c.kept);
        EXPECT_EQ(game.Text("Canvas/Win/Card/Stars"), stars.StarsRichText(c.stars));
        const int paid = c.stars * game.Rewards().CoinsPerStar;
        EXPECT_EQ(game.Coins(), coins + paid);
        EXPECT_EQ(game.Text("Canvas/Win/Card/Reward"), std::string("+") + std::to_string(paid) + " coins");
    }
}

TEST(CoinRewards, KillsCloseTogetherPayAsAStreakAndScatteredOnesDoNot) {
    Game game;
    const auto enemies = Game::Enemies();
    ASSERT_GE(enemies.size(), 6u);
    const int coins = game.Coins();
    // Two kills far apart: no streak.
    enemies[0]->Die();
    game.world.Step(60);
    enemies[1]->Die();
    game.world.Step(60);
    EXPECT_EQ(game.Coins(), coins);
    // Four kills a few frames apart: one streak of four.
    for (int i = 2; i < 6; ++i) {
        enemies[static_cast<size_t>(i)]->Die();
        game.world.Step(5);
    }
    game.world.Step(60);
    EXPECT_EQ(game.Coins(),
              coins + CoinRewards::StreakCoins(4, game.Rewards().StreakMin, game.Rewards().StreakCoinsCap));
}

TEST(CoinRewards, CollectingEveryCoinOfAFieldPaysTheBonusOnce) {
    Game game;
    game.Level().CompleteLevel();
    game.Level().GoToLevelImmediate(4); // the level with a field of coins
    game.Level().CompleteLevel();
    game.Wait();
    game.Level().StartLevel();
    game.world.Step(2);
    auto coins = LevelGenerationManager::Instance()->GetLevel()->GetComponentsInChildren<CoinBehaviour>();
    ASSERT_FALSE(coins.empty());
    const int before = game.Coins();
    // A collected coin removes itself; all but one gone pays nothing yet.
    for (size_t i = 1; i < coins.size(); ++i)
        engine::World::Current().Destroy(&coins[i]->Owner());
    game.world.Step(3);
    EXPECT_EQ(game.Coins(), before);
    engine::World::Current().Destroy(&coins[0]->Owner());
    game.world.Step(3);
    EXPECT_EQ(game.Coins(), before + game.Rewards().CoinFieldBonus);
    game.world.Step(30);
    EXPECT_EQ(game.Coins(), before + game.Rewards().CoinFieldBonus);
}

} // namespace
