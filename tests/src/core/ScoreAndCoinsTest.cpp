/*
 * Checks how the score, the best score and the coins reach the store and their callbacks. The
 * score tests create the manager in two stages, because its creation reads the stored best and may
 * announce it, so what is stored and who listens must be settled before that. The coins tests
 * write to the store directly as well as through the manager to show that no copy of the total is
 * kept.
 */
#include "engine/core/KeyValueStore.h"
#include "engine/platform/TestWorld.h"
#include "src/core/CoinsManager.h"
#include "src/core/ScoreManager.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace arcade;
using Lines = std::vector<std::string>;

namespace {

// A ScoreManager made on an inactive object, so callbacks can be added before its OnCreate runs.
struct ScoreWorld {
    TestWorld world;
    SceneObject* object = nullptr;
    ScoreManager* score = nullptr;

    explicit ScoreWorld(std::optional<int> storedBest) {
        if (storedBest)
            world.Store().SetInt("BestScore", *storedBest);
        object = &world.CreateObject("Score");
        // The object must be inactive before the component is added, otherwise OnCreate would run
        // at once and leave no room for early callbacks.
        object->SetActive(false);
        score = &object->AddComponent<ScoreManager>();
    }
    void Create() { object->SetActive(true); }
};

TEST(ScoreManager, TheStoredBestIsTakenAtCreationAndAnnouncedOnlyWhenAboveZero) {
    struct Case {
        std::optional<int> stored;
        int best;
        int announcements;
    };
    // A stored -5 is taken as 0 and not announced.
    const Case cases[] = {{std::nullopt, 0, 0}, {0, 0, 0}, {12, 12, 1}, {-5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        ScoreWorld s(c.stored);
        int announcements = 0;
        s.score->OnBestScoreChange().Add([&] { ++announcements; });
        s.Create();
        EXPECT_EQ(s.score->BestScore(), c.best);
        EXPECT_EQ(announcements, c.announcements);
        // Creation only reads: with nothing stored, the key must still be missing afterwards.
        EXPECT_EQ(s.world.Store().HasKey("BestScore"), c.stored.has_value());
    }
}

TEST(ScoreManager, TheBestScoreFollowsTheScoreBeforeAnyOtherScoreCallback) {
    // With 3 stored, a score of 5 beats the best and the later 4 does not.
    ScoreWorld s(3);
    s.Create();
    Lines trace;
    s.score->OnBestScoreChange().Add([&] {
        trace.push_back("best " + std::to_string(s.score->BestScore()) + " stored " +
                        std::to_string(s.world.Store().GetInt("BestScore")));
    });
    s.score->OnScoreChange().Add([&] {
        trace.push_back("score " + std::to_string(s.score->Score()) + " best " +
                        std::to_string(s.score->BestScore()));
    });

    // The best is raised and written first, then its callbacks run, then those of the score. A
    // score callback can therefore already rely on the new best.
    s.score->SetScore(5);
    EXPECT_EQ(trace, (Lines{"best 5 stored 5", "score 5 best 5"}));
    trace.clear();
    s.score->SetScore(4);
    EXPECT_EQ(trace, (Lines{"score 4 best 5"}));
    EXPECT_EQ(s.world.Store().GetInt("BestScore"), 5);
}

TEST(ScoreManager, EveryScoreAssignmentIsAnnouncedButOnlyARiseOfTheBestIs) {
    ScoreWorld s(std::nullopt);
    s.Create();
    int scoreChanges = 0, bestChanges = 0;
    s.score->OnScoreChange().Add([&] { ++scoreChanges; });
    s.score->OnBestScoreChange().Add([&] { ++bestChanges; });

    // None of these rises above the best of 0, so they leave bestChanges alone and the count of 1
    // below belongs to the 7.
    for (int value : {0, 0, -4})
        s.score->SetScore(value);
    EXPECT_EQ(scoreChanges, 3) << "the same value and negative values are announced too";
    EXPECT_EQ(s.score->Score(), -4);

    s.score->SetBestScore(7);
    for (int notHigher : {7, 6, -1})
        s.score->SetBestScore(notHigher);
    EXPECT_EQ(s.score->BestScore(), 7);
    EXPECT_EQ(bestChanges, 1);
    EXPECT_EQ(s.world.Store().GetInt("BestScore"), 7);
}

TEST(ScoreManager, ScoreCallbacksAddedBeforeCreationAreDropped) {
    ScoreWorld s(std::nullopt);
    int early = 0;
    // Creation puts its own follower, which keeps the best up to date, in place of the callbacks
    // held so far. Score callbacks therefore have to be added after creation, unlike those for the
    // best score, which survive it.
    s.score->OnScoreChange().Add([&] { ++early; });
    s.Create();
    s.score->SetScore(1);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(s.score->BestScore(), 1) << "the follower replaced it";
}

TEST(CoinsManager, TheTotalIsTheStoredValueOnEveryRead) {
    TestWorld world;
    auto& coins = world.Add<CoinsManager>();
    int changes = 0;
    coins.OnCoinsChange.Add([&] { ++changes; });

    EXPECT_EQ(coins.Coins(), 0);
    coins.SetCoins(0);
    EXPECT_EQ(changes, 1) << "setting the current value is still announced";
    EXPECT_TRUE(world.Store().HasKey("Coins"));

    // Written behind the manager's back; a total kept in memory would still read 0.
    world.Store().SetInt("Coins", 41);
    EXPECT_EQ(coins.Coins(), 41) << "another writer's value is what the next read returns";
    coins.SetCoins(coins.Coins() + 1);
    // The total is not clamped at 0. The three changes counted below are the three SetCoins calls,
    // since the direct write to the store announces nothing.
    coins.SetCoins(-3);
    EXPECT_EQ(world.Store().GetInt("Coins"), -3);
    EXPECT_EQ(changes, 3);
}

} // namespace
