/*
 * Plays the real game scene headless, mostly with a bot at the controls, and checks what a run
 * leaves behind: level results, sounds, score, saved progress, analytics reports and purchases.
 * BotRun and SkilledRun do their playing in their constructors, stepping the world one frame at a
 * time until the bot has finished, so the tests read results from a run that is already over.
 * Managers such as the coins and the upgrades are reached through static instances, so one game
 * must be gone before the next is built. The last test checks that the bot gives up by itself when
 * the game is stuck.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/core/CoinsManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/AimMeterVolley.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/UpgradeCatalog.h"
#include "src/gameplay/UpgradesManager.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/screens/LosePanel.h"
#include "src/screens/StartPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace volleytest {
namespace {

using arcade::PanelManager;
using volley::AutoplayBot;

// The game scene with the bot playing it until it has completed `levels` levels.
struct BotRun {
    // Plays the whole run before returning. The log capture begins in the body, after the scene
    // has been built, so Errors() covers play and not loading.
    explicit BotRun(int levels, engine::TestWorldOptions options = {}) : game(std::move(options)) {
        log.emplace();
        bot = &game.world.CreateObject("Autoplay").AddComponent<AutoplayBot>();
        bot->Levels = levels;
        bot->Output = [](const std::string&) {};
        // A backstop for the loop: the bot's own frame cap for each level plus 600 spare frames,
        // so the bot gets to report a stuck level before the loop gives up. Tests still have to
        // check Finished(), as the loop can also end here.
        const int cap = levels * (bot->FrameCap + 600);
        for (int frame = 0; frame < cap && !bot->Finished(); ++frame) {
            game.world.Step(1);
            // Sampled after each step, because both numbers rise and fall during a level and only
            // their peaks can be compared once the run is over.
            mostEnemies = std::max(mostEnemies, game.world.FindAll<volley::AIBehaviour>().size());
            mostTracked = std::max(mostTracked, bot->TrackedEnemies());
        }
    }
    // The errors the run logged, one a line, to show with a failure.
    std::string Errors() const {
        std::string out;
        for (const engine::LogEntry& entry : log->Entries())
            if (entry.level == engine::LogLevel::Error)
                out += entry.message + "\n";
        return out;
    }
    // Declared before the game so that it is destroyed after it; optional so that the constructor
    // body decides when capturing starts.
    std::optional<engine::LogCapture> log;
    GameSceneFixture game;
    AutoplayBot* bot = nullptr;
    size_t mostEnemies = 0; // in any one frame
    size_t mostTracked = 0;
};

TEST(AutoplayTest, TheBotWinsEveryTemplateInOrder) {
    constexpr int kTemplates = 12;
    BotRun run(kTemplates);
    ASSERT_TRUE(run.bot->Finished());
    const auto& results = run.bot->Results();
    ASSERT_EQ(results.size(), size_t(kTemplates));
    std::set<std::string> templates;
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(AutoplayBot::Describe(results[i]));
        EXPECT_EQ(results[i].level, int(i) + 1);
        EXPECT_TRUE(results[i].won);
        // The start tap's volley lands ahead of the nearest enemies: the treasure field's one small band
        // may fall to it alone; every other template needs the bot's own volleys too.
        if (results[i].templateName != "Treasure Field") {
            EXPECT_GE(results[i].volleys, 1);
        }
        templates.insert(results[i].templateName);
    }
    // A set drops repeats, so reaching 12 names in 12 levels means that no template came twice.
    EXPECT_EQ(templates.size(), size_t(kTemplates)) << "the first levels each bring a template of their own";
    EXPECT_LE(run.mostTracked, run.mostEnemies) << "the bot forgets the enemies of the levels behind it";
    EXPECT_EQ(run.bot->ExitStatus(), 0) << run.Errors();
}

TEST(AutoplayTest, ALevelSoundsTheBowTheReleaseTheKillsAndTheWinOnce) {
    BotRun run(1);
    ASSERT_EQ(run.bot->Results().size(), 1u);
    const auto* device = run.game.world.Service<engine::AudioSystem>().DeviceAs<engine::NullAudioDevice>();
    ASSERT_NE(device, nullptr);
    // Indexing adds a missing clip with a count of 0, so the check on the lose sound also works
    // when that clip was never played.
    std::map<std::string, int> plays;
    for (const engine::AudioDeviceEvent& e : device->Played())
        if (e.kind == engine::AudioDeviceEvent::Kind::Play)
            ++plays[e.clip];
    // A lower bound for the bow sounds, not an exact number: the start tap looses a volley as
    // well, and the bot's count leaves it out.
    const int volleys = run.bot->Results()[0].volleys;
    EXPECT_GE(plays["audio/bow_draw"], volleys);
    EXPECT_GE(plays["audio/volley_release"], volleys);
    EXPECT_GE(plays["audio/enemy_death"], 1);
    EXPECT_EQ(plays["audio/win"], 1);
    EXPECT_EQ(plays["audio/lose"], 0);
}

TEST(AutoplayTest, AnIdlePlayerLosesAndCompletingTheLostLevelResetsTheScore) {
    GameSceneFixture game;
    // The start tap's volley comes down ahead of the nearest band; on level 2 the second band is left.
    game.Level().GoToLevelImmediate(2);
    game.Level().CompleteLevel();
    game.Wait();
    game.ClickAt({540, 900});
    ASSERT_TRUE(game.Level().IsPlaying());
    game.Wait();
    // Any score other than 0 would do; it makes the later reset visible.
    game.Score().SetScore(3);
    // Allows up to 7200 frames, two minutes at 60 frames a second. The loop stops when play ends
    // in any way, so the check after it tells a loss from a win or from running out of frames.
    for (int frame = 0; frame < 60 * 120 && game.Level().IsPlaying(); ++frame)
        game.world.Step(1);
    ASSERT_TRUE(game.Level().IsLost()) << "enemies that nobody shoots reach the base";
    std::vector<volley::FinishHealthBehaviour*> bases = game.world.FindAll<volley::FinishHealthBehaviour>();
    ASSERT_FALSE(bases.empty());
    bool someBaseFell = false;
    for (volley::FinishHealthBehaviour* base : bases)
        someBaseFell = someBaseFell || base->Health() <= 0;
    EXPECT_TRUE(someBaseFell);
    game.Wait();
    ASSERT_TRUE(PanelManager::IsOpen<volley::LosePanel>());
    EXPECT_EQ(game.Score().Score(), 3) << "the score stands until the lost level is completed";
    // Pressing the lose card's button is what completes the lost level: the score drops to 0 while
    // the level number stays at 2.
    game.Click("Canvas/Lose/Card/Button");
    game.Wait();
    EXPECT_EQ(game.Score().Score(), 0);
    EXPECT_EQ(game.Level().Level(), 2);
}

TEST(AutoplayTest, LevelBestScoreAndCoinsSurviveARestartAndEachLevelIsReportedOnce) {
    engine::TestWorldOptions options;
    // The process id keeps test processes running side by side out of each other's data. Clearing
    // the folder first makes the run start from nothing even if an earlier process left one of the
    // same name.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("volley-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir;
    int level = 0, best = 0, coins = 0;
    {
        // The options are passed by copy, so the second game opens the same data folder. The block
        // ends this game before the next one starts, which makes the second a true restart from
        // what was stored.
        BotRun run(3, options);
        ASSERT_EQ(run.bot->Results().size(), 3u);
        level = run.game.Level().Level();
        best = run.game.Score().BestScore();
        coins = arcade::CoinsManager::Instance()->Coins();
        EXPECT_EQ(level, 4);
        EXPECT_GT(best, 0);
    }
    {
        GameSceneFixture again(options);
        EXPECT_EQ(again.Level().Level(), level);
        EXPECT_EQ(again.Score().BestScore(), best);
        EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(), coins);
        const auto reports = arcade::AnalyticsOutbox(again.world.Store().GetDatabase()).ReadAll();
        // Three levels with a start and a finish each make 6 reports; reopening the game must add
        // none.
        ASSERT_EQ(reports.size(), 6u);
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].kind, i % 2 == 0 ? "GameStarted" : "GameFinished");
            // Integer division pairs the reports: indexes 0 and 1 belong to level 1, 2 and 3 to
            // level 2, 4 and 5 to level 3.
            EXPECT_EQ(reports[i].content["level"], std::to_string(i / 2 + 1));
            if (i > 0) {
                EXPECT_GT(reports[i].sequence, reports[i - 1].sequence);
            }
        }
    }
    std::filesystem::remove_all(dataDir);
}

// One skill's bot over the first levels: its level lines and the size of every volley it loosed. The
// game is gone when this returns, so that runs never overlap.
struct SkilledRun {
    std::vector<AutoplayBot::LevelResult> results;
    std::vector<int32_t> counts;

    SkilledRun(const char* skill, uint32_t seed, int levels) {
        GameSceneFixture game;
        auto& bot = game.world.CreateObject("Autoplay").AddComponent<AutoplayBot>();
        // The skill must be a name that Parse accepts, since its result is dereferenced at once.
        bot.Skill = *volley::BotSkill::Parse(skill);
        bot.Seed = seed;
        bot.Levels = levels;
        bot.Output = [](const std::string&) {};
        bool loaded = false, startTap = true;
        for (int frame = 0; frame < levels * (bot.FrameCap + 600) && !bot.Finished(); ++frame) {
            game.world.Step(1);
            // The count a touch chose, read as the archer loads; the start tap's volley is not timed.
            auto* meter = game.world.FindFirst<volley::AimMeterVolley>();
            auto* archer = game.world.FindFirst<volley::ArcherBehaviour>();
            const bool now = archer && archer->IsLoaded();
            // Counts a volley only in the frame where the archer turns from unloaded to loaded.
            // The exchange stands last so that the flag is spent on a real load: the first load of
            // a level finds it true, clears it and is skipped; the second finds it false and is
            // recorded.
            if (now && !loaded && meter && !std::exchange(startTap, false))
                counts.push_back(meter->LastCount());
            // Arms the flag again between levels, so the start tap of each new level is skipped
            // too.
            if (!game.Level().IsPlaying())
                startTap = true;
            loaded = now;
        }
        results = bot.Results();
    }
    // The share of its volleys of at least `arrows` arrows.
    float ShareOfAtLeast(int32_t arrows) const {
        const auto big = std::count_if(counts.begin(), counts.end(), [&](int32_t c) { return c >= arrows; });
        // With no volleys the share is 0 instead of a division by zero. Counts of 150, 90 and 120
        // against a limit of 120 give 2 of 3, as the limit itself counts.
        return counts.empty() ? 0.f : float(big) / float(counts.size());
    }
    std::string Summary() const {
        std::string out;
        for (const auto& r : results)
            out += AutoplayBot::Describe(r) + "\n";
        return out;
    }
};

TEST(AutoplayTest, ASkillsDrawsComeFromItsSeedAlone) {
    // Skill and number of levels are the same in all three, so a difference can come only from the
    // seed.
    const SkilledRun first("novice", 7, 2), again("novice", 7, 2), other("novice", 8, 2);
    ASSERT_EQ(first.results.size(), 2u);
    EXPECT_EQ(first.Summary(), again.Summary()) << "the same seed plays the same game";
    EXPECT_NE(first.Summary(), other.Summary()) << "another seed plays another";
}

TEST(AutoplayTest, TheBetterTheSkillTheBiggerItsVolleysFromTheMeter) {
    const SkilledRun expert("expert", 1, 4), median("median", 1, 4), novice("novice", 1, 4);
    // Guards the shares below against tiny samples. With just 5 volleys the expert's 0.9 already
    // needs all of them, as 4 of 5 is 0.8.
    for (const SkilledRun* run : {&expert, &median, &novice})
        ASSERT_GE(run->counts.size(), 5u) << run->Summary();
    const float e = expert.ShareOfAtLeast(120), m = median.ShareOfAtLeast(120),
                n = novice.ShareOfAtLeast(120);
    EXPECT_GE(e, 0.9f) << "the expert waits for the middle";
    EXPECT_GE(m, 0.45f) << "the median player lands near it about as often as not";
    EXPECT_LT(n, m) << "the novice touches whatever the needle shows";
    EXPECT_GE(e, m);
}

TEST(AutoplayTest, OnEachStartScreenTheBotBuysTheCheapestUpgradeItsCoinsCover) {
    GameSceneFixture game;
    volley::UpgradesManager& shop = *volley::UpgradesManager::Instance();
    ASSERT_TRUE(shop.Catalog);
    // The two cheapest first levels, as the catalog prices them.
    std::vector<std::pair<int, std::string>> prices;
    for (const volley::Upgrade& upgrade : shop.Catalog->Upgrades)
        prices.emplace_back(*shop.NextPrice(upgrade.Id), upgrade.Id);
    // Pairs sort by price first and by id where prices are equal, so the order is fixed.
    std::sort(prices.begin(), prices.end());
    ASSERT_GE(prices.size(), 3u);
    // Exactly enough for the two cheapest: at prices of 100 and 150 the purse holds 250, and 150
    // are left after the first purchase.
    const int coins = prices[0].first + prices[1].first;
    arcade::CoinsManager::Instance()->SetCoins(coins);
    auto& bot = game.world.CreateObject("Autoplay").AddComponent<AutoplayBot>();
    bot.BuyUpgrades = true;
    bot.Levels = 1;
    bot.Output = [](const std::string&) {};
    for (int frame = 0; frame < bot.FrameCap + 600 && !bot.Finished(); ++frame)
        game.world.Step(1);
    ASSERT_EQ(bot.Results().size(), 1u);
    // One upgrade before level 1 and one before level 2, each the cheapest left that the coins covered.
    EXPECT_EQ(shop.Level(prices[0].second), 1);
    const int earned = bot.Results()[0].coins;
    // What is left after the first purchase, plus the coins level 1 brought in, decides whether
    // the second could be bought. The balance check below uses the same 0 or 1.
    const int second = coins - prices[0].first + earned >= prices[1].first ? 1 : 0;
    EXPECT_EQ(shop.Level(prices[1].second), second);
    // The third cheapest stays unbought however much was earned, since there were only two start
    // screens to buy on.
    EXPECT_EQ(shop.Level(prices[2].second), 0);
    EXPECT_EQ(arcade::CoinsManager::Instance()->Coins(),
              coins - prices[0].first + earned - second * prices[1].first);
}

// A game that gets stuck outside play (a screen that never opens, a result button that does nothing)
// must fail the run within the bot's frame cap, not leave it spinning for ever.
TEST(AutoplayTest, TheFrameCapCountsInEveryStateNotOnlyWhilePlaying) {
    // Each case breaks the game at one point: before the bot is added, or once in the first frame
    // of play. An empty function means that the case does nothing there.
    const struct {
        const char* what;
        std::function<void(GameSceneFixture&)> before;
        std::function<void(GameSceneFixture&)> whilePlaying;
        const char* says;
    } cases[] = {
        {"the start screen never opens",
         [](GameSceneFixture&) { PanelManager::Close<volley::StartPanel>(); },
         {},
         "level 1 did not end within 600 frames (never started)"},
        {"the win card's button is gone",
         {},
         [](GameSceneFixture& game) {
             // The button goes before the level is won, so the win card comes up with nothing to
             // press and the level stays won but not completed.
             game.Object("Canvas/Win").GetComponentInChildren<engine::Button>(true)->Owner().SetActive(false);
             game.Level().WinLevel();
         },
         "level 1 did not end within 600 frames (won, never completed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        GameSceneFixture game;
        game.Wait();
        if (c.before)
            c.before(game);
        auto& bot = game.world.CreateObject("Autoplay").AddComponent<AutoplayBot>();
        bot.Levels = 1;
        bot.FrameCap = 600;
        std::vector<std::string> lines;
        bot.Output = [&lines](const std::string& line) { lines.push_back(line); };
        bool played = false;
        // Well above the bot's cap of 600, so a bot that counts its frames in every state finishes
        // first; one that does not runs into this limit and fails the check on Finished().
        for (int frame = 0; frame < 2000 && !bot.Finished(); ++frame) {
            game.world.Step(1);
            // The latch keeps the sabotage to a single call, although play may go on for many
            // frames.
            if (c.whilePlaying && !played && game.Level().IsPlaying()) {
                played = true;
                c.whilePlaying(game);
            }
        }
        EXPECT_TRUE(bot.Finished()) << "the run ends";
        EXPECT_EQ(bot.ExitStatus(), 1);
        // Looks for the whole line, so both the frame count and the state in which the level got
        // stuck must match.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.says), lines.end())
            << ::testing::PrintToString(lines);
    }
}

} // namespace
} // namespace volleytest
