/*
 * Follows upgrades from their catalog through purchase and storage to their effect in the running
 * game. The small Shop world covers prices, levels and saving with a catalog made in memory, and
 * other tests feed in broken catalogs or call the scaling rules directly. The last two play the
 * real scene: one buys through the manager and compares the archer, meter and posts with the
 * values noted beforehand, the other buys through the buttons and reads the coin total on screen.
 */
#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/TempContent.h"
#include "engine/platform/TestWorld.h"
#include "src/core/CoinsManager.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/FiringSolution.h"
#include "src/gameplay/UpgradeCatalog.h"
#include "src/gameplay/UpgradeEffects.h"
#include "src/gameplay/UpgradesManager.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/screens/AimPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

using namespace volley;

namespace {

// A shop of one upgrade, "Bow", two levels at 10 and 25 coins.
struct Shop {
    TestWorld world;
    CoinsManager* coins = nullptr;
    UpgradesManager* upgrades = nullptr;

    // The options let a test name a data directory, so that two shops, one after the other, can
    // work on the same saved data.
    explicit Shop(TestWorldOptions options = {}) : world(std::move(options)) {
        coins = &world.Add<CoinsManager>("Coins");
        upgrades = &world.Add<UpgradesManager>("Upgrades");
        auto catalog = Assets::Create<UpgradeCatalog>();
        catalog->Upgrades.push_back(
            {.Id = "Bow", .Name = "Stronger Bow", .Description = "", .Prices = {10, 25}, .Step = 0.5f});
        upgrades->Catalog = catalog;
    }
};

TEST(UpgradesManager, APurchasePaysTheNextLevelsPriceAndStopsAtTheLastLevel) {
    struct Step {
        int coinsBefore;
        bool bought;
        int level;
        int coinsAfter;
        std::optional<int> nextPrice;
    };
    // The rows run in order on one shop, so levels carry over while the coins are set afresh for
    // each: 30 - 10 leaves 20, 20 is short of 25, and 25 - 25 leaves 0. An empty next price means
    // the last level is reached.
    const Step steps[] = {
        {30, true, 1, 20, 25},             // level 1 for 10
        {20, false, 1, 20, 25},            // 25 not covered: nothing changes
        {25, true, 2, 0, std::nullopt},    // exactly enough for the last level
        {500, false, 2, 500, std::nullopt} // nothing left to buy, however rich
    };
    Shop shop;
    int announced = 0;
    shop.upgrades->OnUpgradesChange.Add([&] { ++announced; });
    int purchases = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("with " + std::to_string(step.coinsBefore) + " coins at level " +
                     std::to_string(shop.upgrades->Level("Bow")));
        shop.coins->SetCoins(step.coinsBefore);
        // Asked before buying, because the purchase changes the answer: after the first one, 20
        // coins no longer cover the next price of 25.
        EXPECT_EQ(shop.upgrades->CanAfford("Bow"), step.bought);
        EXPECT_EQ(shop.upgrades->Buy("Bow"), step.bought);
        purchases += step.bought ? 1 : 0;
        EXPECT_EQ(shop.upgrades->Level("Bow"), step.level);
        EXPECT_EQ(shop.coins->Coins(), step.coinsAfter);
        EXPECT_EQ(shop.upgrades->NextPrice("Bow"), step.nextPrice);
        // Refused purchases and changes to the coins must not raise the event, so it keeps pace
        // with the purchases alone.
        EXPECT_EQ(announced, purchases);
    }
    // Two levels at a step of 0.5 each.
    EXPECT_FLOAT_EQ(shop.upgrades->Effect("Bow"), 1.f);
    EXPECT_EQ(shop.world.Store().GetInt("Upgrade Bow"), 2);
}

TEST(UpgradesManager, AnUnknownIdSellsNothingAndCostsNothing) {
    Shop shop;
    shop.coins->SetCoins(100);
    EXPECT_FALSE(shop.upgrades->Buy("Catapult"));
    EXPECT_EQ(shop.coins->Coins(), 100);
    EXPECT_EQ(shop.upgrades->NextPrice("Catapult"), std::nullopt);
    EXPECT_EQ(shop.upgrades->MaxLevel("Catapult"), 0);
    // Asking about an unknown id must not leave an entry in the store either.
    EXPECT_FALSE(shop.world.Store().HasKey("Upgrade Catapult"));
}

TEST(UpgradesManager, BoughtLevelsAreKeptForTheNextRunAndAStoredLevelOutOfRangeCountsAsTheNearest) {
    // The process id keeps test runs that go on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("volley-upgrades-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner scope ends the first world before the second opens the same directory, as
        // quitting and starting again would.
        Shop shop(TestWorldOptions{.dataDir = dir});
        shop.coins->SetCoins(12);
        ASSERT_TRUE(shop.upgrades->Buy("Bow"));
    }
    {
        Shop again(TestWorldOptions{.dataDir = dir});
        EXPECT_EQ(again.upgrades->Level("Bow"), 1);
        // 12 coins less the price of 10, so the payment was saved along with the level.
        EXPECT_EQ(again.coins->Coins(), 2);
        // The values are written beneath the manager, so Level has to look at the store again.
        // With two levels on sale, 9 counts as 2 and -3 as 0.
        for (const auto& [stored, level] : std::vector<std::pair<int, int>>{{9, 2}, {-3, 0}}) {
            again.world.Store().SetInt("Upgrade Bow", stored);
            EXPECT_EQ(again.upgrades->Level("Bow"), level) << "stored " << stored;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(UpgradeCatalog, ACatalogThatCannotBeSoldFromFailsItsLoad) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"no id", R"({"type": "UpgradeCatalog", "Upgrades": [{"Prices": [5]}]})"},
        {"the same id twice",
         R"({"type": "UpgradeCatalog", "Upgrades": [{"Id": "Bow", "Prices": [5]}, {"Id": "Bow", "Prices": [6]}]})"},
        {"no level", R"({"type": "UpgradeCatalog", "Upgrades": [{"Id": "Bow", "Prices": []}]})"},
        {"a free level", R"({"type": "UpgradeCatalog", "Upgrades": [{"Id": "Bow", "Prices": [0, 5]}]})"},
        {"a price that does not rise",
         R"({"type": "UpgradeCatalog", "Upgrades": [{"Id": "Bow", "Prices": [5, 5]}]})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Declared before the world, so the temporary files outlive the world that reads from
        // them.
        volleytest::TempContent content;
        content.Write("progression/bad", text);
        TestWorld world{TestWorldOptions{.contentDir = content.Dir()}};
        try {
            Assets::Load<UpgradeCatalog>("progression/bad");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // The error has to name the asset, so that whoever edits the content can find the bad
            // file.
            EXPECT_NE(std::string(e.what()).find("progression/bad"), std::string::npos) << e.what();
        }
    }
}

TEST(UpgradeEffects, TheScalingRulesRoundArrowsAndKeepACooldown) {
    // The band is multiplied by 1 + effect: 30 x 1.1 = 33, 1 x 1.1 = 1.1 rounds to 1, and 200 x
    // 1.5 = 300. An effect of -1 would leave 0 of 60, so the band itself is returned.
    struct Case {
        int32_t band;
        float effect;
        int32_t arrows;
    };
    // Rounded to the nearest arrow, and never fewer than the band gives.
    for (const Case& c :
         {Case{30, 0.f, 30}, Case{30, 0.1f, 33}, Case{1, 0.1f, 1}, Case{200, 0.5f, 300}, Case{60, -1.f, 60}})
        EXPECT_EQ(UpgradeEffects::ScaledArrows(c.band, c.effect), c.arrows) << c.band << " + " << c.effect;
    EXPECT_FLOAT_EQ(UpgradeEffects::ScaledCooldown(1.f, 0.36f), 0.64f);
    // 1 - 5 would be negative, so the result stops at the smallest share; above that limit the
    // cooldown is multiplied by 1 - effect, as 0.64 shows.
    EXPECT_FLOAT_EQ(UpgradeEffects::ScaledCooldown(1.f, 5.f), UpgradeEffects::MIN_COOLDOWN_SHARE);
    EXPECT_FLOAT_EQ(UpgradeEffects::ScaledForce(20.f, 0.25f), 25.f);
}

// The bought upgrades change the volley that follows the purchase in the real game: the meter's bands,
// the archer's force and cooldown, and the points of the level's posts; buying again adds only the new
// level, and the next level is built with them.
TEST(UpgradeEffects, PurchasesOnTheStartScreenChangeTheNextVolley) {
    volleytest::GameSceneFixture game;
    game.Wait();
    UpgradesManager& upgrades = *UpgradesManager::Instance();
    AimPanel& meter = *PanelManager::GetPanel<AimPanel>();
    // Looked up anew on each call, because building the next level puts another archer and other
    // posts in place.
    auto archer = [] {
        return LevelGenerationManager::Instance()->GetLevel()->GetComponentInChildren<ArcherBehaviour>();
    };
    auto posts = [] {
        std::vector<int> health;
        for (auto* post :
             LevelGenerationManager::Instance()->GetLevel()->GetComponentsInChildren<FinishHealthBehaviour>())
            health.push_back(post->Health());
        return health;
    };
    const int32_t perfect = meter.Perfect;
    const int32_t startVolley = archer()->NumberOfArrows;
    const float force = archer()->ShootingForce;
    const float cooldown = archer()->ShotCooldown;
    const std::vector<int> health = posts();
    ASSERT_FALSE(health.empty());

    CoinsManager::Instance()->SetCoins(10000);
    for (const char* id :
         {UpgradesManager::ARROWS, UpgradesManager::BOW, UpgradesManager::DRAW, UpgradesManager::DEFENCES})
        ASSERT_TRUE(upgrades.Buy(id)) << id;
    // Bought a second time to show that levels add up: each one is worth one point of health, so
    // the posts must gain 2.
    ASSERT_TRUE(upgrades.Buy(UpgradesManager::DEFENCES));
    game.world.Step(1);

    const float arrowsStep = upgrades.Find(UpgradesManager::ARROWS)->Step;
    EXPECT_EQ(meter.Perfect, UpgradeEffects::ScaledArrows(perfect, arrowsStep));
    // Guards the line above, which would also hold if rounding left the band unchanged.
    EXPECT_GT(meter.Perfect, perfect);
    EXPECT_FLOAT_EQ(archer()->ShootingForce,
                    UpgradeEffects::ScaledForce(force, upgrades.Effect(UpgradesManager::BOW)));
    // The firing solution keeps a force of its own, which has to follow the archer's, or the two
    // would work with different values.
    EXPECT_FLOAT_EQ(archer()->Owner().GetComponentInChildren<FiringSolution>()->Force,
                    archer()->ShootingForce);
    EXPECT_LT(archer()->ShotCooldown, cooldown);
    std::vector<int> twoMore = health;
    for (int& h : twoMore)
        h += 2;
    EXPECT_EQ(posts(), twoMore);

    // The start tap loads and looses the first volley with the archer's own count, upgraded; the
    // next touch takes its count from the upgraded meter.
    game.ClickAt({540, 900});
    EXPECT_EQ(archer()->CurrentArrows().size(),
              size_t(UpgradeEffects::ScaledArrows(startVolley, arrowsStep)));
    game.Wait();
    ASSERT_TRUE(game.Level().IsPlaying());
    game.world.Input().SetMousePosition({540, 900});
    game.world.Input().SetMouseButton(0, true);
    game.world.Step(1);
    // Read while the button is still held. Which band the meter gives depends on the moment of the
    // touch, so any of the four is accepted.
    const size_t loaded = archer()->CurrentArrows().size();
    game.world.Input().SetMouseButton(0, false);
    game.world.Step(1);
    const std::vector<size_t> bands{size_t(meter.Small), size_t(meter.Medium), size_t(meter.Big),
                                    size_t(meter.Perfect)};
    EXPECT_NE(std::find(bands.begin(), bands.end(), loaded), bands.end()) << loaded << " arrows";
    EXPECT_EQ(std::find(bands.begin(), bands.end(), size_t(30)), bands.end()) << "the bands are upgraded";

    // The next level is built with the same upgrades, from its own values.
    game.Level().WinLevel();
    game.Wait();
    game.Level().CompleteLevel();
    game.world.Step(2);
    // Same result as before the level change: the upgrade is applied once to the new archer's own
    // force, not on top of a force already scaled.
    EXPECT_FLOAT_EQ(archer()->ShootingForce,
                    UpgradeEffects::ScaledForce(force, upgrades.Effect(UpgradesManager::BOW)));
    const SceneObject& built = *LevelGenerationManager::Instance()->GetLevel();
    const SceneObject& original = *LevelGenerationManager::Instance()->GetTemplate();
    for (auto* post : built.GetComponentsInChildren<FinishHealthBehaviour>()) {
        // Builds the post's path by walking up to the level root and putting each parent's name in
        // front, as in "Parent/Post", to find its counterpart in the template. An empty path means
        // the post sits on the root itself.
        std::string path;
        for (const SceneObject* o = &post->Owner(); o != &built; o = o->Parent())
            path = path.empty() ? o->Name() : o->Name() + "/" + path;
        const SceneObject* same = path.empty() ? &original : original.Find(path);
        ASSERT_NE(same, nullptr) << path;
        // The template's own health plus the two levels bought. A template changed by the
        // upgrades, or levels added twice, would break this.
        EXPECT_EQ(post->Health(), same->GetComponent<FinishHealthBehaviour>()->Health() + 2) << path;
    }
}

} // namespace

namespace {

// The shop's own coin total: what can be afforded is seen where it is spent.
TEST(UpgradesTab, ShowsTheCoinTotalAndFollowsEveryPurchase) {
    volleytest::GameSceneFixture game;
    game.Wait();
    constexpr const char* kMenu = "Canvas/Start/Menu";
    constexpr const char* kTotal = "Canvas/Start/Menu/Drawer/Frame/Upgrades/Nav/Coins/Value";
    CoinsManager::Instance()->SetCoins(500);
    game.Click(std::string(kMenu) + "/Button");
    game.Wait();
    game.Click(std::string(kMenu) + "/Drawer/Frame/Tabs/Upgrades Tab");
    game.Wait();
    // Makes sure the tab is really open, since a text could also be read from a hidden object.
    ASSERT_TRUE(game.Object(kTotal).ActiveInHierarchy());
    EXPECT_EQ(game.Text(kTotal), "500");

    // Taken from the catalog, so the test still holds when the prices are changed.
    const int price = UpgradesManager::Instance()->Find(UpgradesManager::BOW)->Prices.front();
    game.Click(std::string(kMenu) + "/Drawer/Frame/Upgrades/Rows/Bow/Buy");
    ASSERT_EQ(CoinsManager::Instance()->Coins(), 500 - price) << "the row's button bought a level";
    EXPECT_EQ(game.Text(kTotal), std::to_string(500 - price));
    // Coins won elsewhere show too.
    CoinsManager::Instance()->SetCoins(7);
    // The label is given one frame to pick up a total that was set without the shop's buttons.
    game.world.Step(1);
    EXPECT_EQ(game.Text(kTotal), "7");
}

} // namespace
