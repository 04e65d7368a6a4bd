#include "tests/e2e/GameProcess.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace volleytest {
namespace {

// Result lines of levels the bot lost: their game-finished report is the level's, not the quit's.
int LostLevels(const std::string& out) {
    int lost = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        lost += line.rfind("level ", 0) == 0 && line.find("  lost") != std::string::npos;
    return lost;
}

// The real game stopped the way a user (SIGINT) or the system (SIGTERM) stops it, at a few frames, one
// run after another on one data dir. Every stop quits as a closed window does and exits with 128 + the
// signal; the store passes its integrity check; each game the run started is finished by exactly one
// report, the quit's own when the stop came mid-level; and the next run goes on from the stored level.
TEST(StopSignalsTest, SigintAndSigtermFinishTheFrameReportTheQuitOnceAndTheNextRunGoesOn) {
    struct Stop {
        const char* signal;
        int number;
        int frame;
    };
    // The first on the start screen, where a quit reports nothing; the others while a level is played.
    const Stop stops[] = {
        {"TERM", SIGTERM, 2}, {"INT", SIGINT, 150}, {"TERM", SIGTERM, 450}, {"INT", SIGINT, 800}};
    const fs::path dataDir = FreshDataDir("volley-stops");
    const fs::path file = dataDir / "volley.db";
    const fs::path log = dataDir / "stderr.log";

    Stored before;
    int quitReports = 0;
    for (const Stop& stop : stops) {
        SCOPED_TRACE(std::string("SIG") + stop.signal + " after frame " + std::to_string(stop.frame));
        const Exit exit =
            RunGame({"--headless", "--autoplay", "--levels", "1000", "--data-dir", dataDir.string(),
                     "--kill-at-frame", std::to_string(stop.frame), "--kill-signal", stop.signal},
                    log);
        ASSERT_TRUE(exit.ExitedWith(128 + stop.number)) << "status " << exit.status << "\n" << exit.out;
        const std::vector<int> played = PlayedLevels(exit.out);
        if (!played.empty()) {
            EXPECT_EQ(played.front(), before.NextLevel()) << "a restart goes on from the stored level";
        }

        const Stored after = ReadStore(file);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_GE(after.level, before.level);
        ASSERT_GE(after.outbox.size(), before.outbox.size());
        std::optional<int> open; // the level of the game started and not yet finished
        int lostAtQuit = 0;
        for (size_t i = before.outbox.size(); i < after.outbox.size(); ++i) {
            const Report& report = after.outbox[i];
            const int level = ReportedLevel(report);
            if (report.kind == "GameStarted") {
                EXPECT_FALSE(open) << "a game started before the last one finished: " << report.content;
                open = level;
            } else {
                EXPECT_EQ(open, level) << "a finished report for no started game: " << report.content;
                open.reset();
                lostAtQuit += !ReportsAWin(report);
            }
        }
        EXPECT_FALSE(open) << "the quit reports the game it cut short";
        const int quitReport = lostAtQuit - LostLevels(exit.out);
        EXPECT_TRUE(quitReport == 0 || quitReport == 1) << quitReport << " quit reports";
        quitReports += quitReport;
        before = after;
    }
    EXPECT_GT(quitReports, 0) << "some stop came mid-level, so the quit report was made";
    std::printf("%zu stops by SIGINT and SIGTERM, %d of them mid-level, stored level %d, %zu reports\n",
                std::size(stops), quitReports, before.level, before.outbox.size());

    const Exit last =
        RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dataDir.string()}, log);
    ASSERT_TRUE(last.Succeeded()) << last.out;
    const std::vector<int> played = PlayedLevels(last.out);
    ASSERT_EQ(played.size(), 1u) << last.out;
    EXPECT_EQ(played.front(), before.NextLevel());
    if (!HasFailure())
        fs::remove_all(dataDir);
}

} // namespace
} // namespace volleytest
