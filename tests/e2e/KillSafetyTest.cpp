#include "tests/e2e/GameProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace volleytest {
namespace {

// The real game, headless under the bot, killed with SIGKILL after a random frame again and again on one
// data directory. After every kill the store must be sound and hold everything it held before: the file
// passes SQLite's integrity check, the progress never goes back, the outbox only grows, each won level is
// reported once over all the runs, and the next run goes on from the stored level. VOLLEY_KILL_SEED repeats a
// run.
TEST(KillSafetyTest, KillsAtRandomFramesNeverLoseOrDamageTheStore) {
    constexpr int kKills = 30;
    // Spans a few levels, so kills land while aiming, in flight, on the result screens and between levels.
    constexpr int kLongestRun = 2400;
    const char* seedText = std::getenv("VOLLEY_KILL_SEED");
    const unsigned seed = seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : 20261225u;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> frames(1, kLongestRun);

    const fs::path dataDir = FreshDataDir("volley-kills");
    const fs::path file = dataDir / "volley.db";
    const fs::path log = dataDir / "stderr.log";

    Stored before;
    int levelsPlayed = 0;
    // Across every run: a win whose advance a kill cut off is taken at the next start, not played again.
    std::map<int, int> wins;
    for (int kill = 0; kill < kKills; ++kill) {
        const int frame = frames(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill + 1) + " after frame " +
                     std::to_string(frame));
        const Exit exit = RunGame({"--headless", "--autoplay", "--levels", "1000", "--data-dir", dataDir.string(),
                                   "--kill-at-frame", std::to_string(frame)},
                                  log);
        ASSERT_TRUE(exit.Killed()) << "status " << exit.status << "\n" << exit.out;
        const std::vector<int> played = PlayedLevels(exit.out);
        levelsPlayed += int(played.size());
        if (!played.empty()) {
            EXPECT_EQ(played.front(), before.NextLevel()) << "a restart goes on from the stored level";
        }

        const Stored after = ReadStore(file);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_GE(after.level, before.level);
        EXPECT_GE(after.best, before.best);
        EXPECT_GE(after.coins, before.coins);
        ASSERT_GE(after.outbox.size(), before.outbox.size());
        EXPECT_TRUE(std::equal(before.outbox.begin(), before.outbox.end(), after.outbox.begin()))
            << "the outbox keeps every report it held";
        for (size_t i = before.outbox.size(); i < after.outbox.size(); ++i) {
            const Report& report = after.outbox[i];
            if (i > 0) {
                EXPECT_GT(report.sequence, after.outbox[i - 1].sequence);
            }
            EXPECT_GE(ReportedLevel(report), before.level) << report.content;
            if (ReportsAWin(report)) {
                EXPECT_EQ(++wins[ReportedLevel(report)], 1)
                    << "each won level is reported once over all runs";
            }
        }
        before = after;
    }
    EXPECT_GT(levelsPlayed, 0) << "the kills left the bot time to finish levels";
    std::printf("%d kills survived, %d levels finished between them, stored level %d, best score %d, coins %d, "
                "%zu reports\n",
                kKills, levelsPlayed, before.level, before.best, before.coins, before.outbox.size());

    // A run that is not killed goes on from where the last kill left the store.
    const Exit last = RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dataDir.string()}, log);
    ASSERT_TRUE(last.Succeeded()) << last.out;
    const std::vector<int> played = PlayedLevels(last.out);
    ASSERT_EQ(played.size(), 1u) << last.out;
    EXPECT_EQ(played.front(), before.NextLevel());
    EXPECT_EQ(ReadStore(file).integrity, "ok");
    if (!HasFailure())
        fs::remove_all(dataDir);
}

} // namespace
} // namespace volleytest
