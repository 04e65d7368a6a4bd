/*
 * Checks how reports get from the Analytics calls into the outbox table and back out again, as
 * JSON lines or as rows. Most tests report inside a test world and read that world's own database.
 * Two open a store on a named file, so that what one run left behind can be read by the next. The
 * last test forks a child that plays a level and dies by a signal, and the parent then reads the
 * child's file. Stepping the world ends a frame, and the expected times and surviving rows depend
 * on that.
 */
#include "src/analytics/AnalyticsOutbox.h"

#include "engine/core/Database.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/platform/TestWorld.h"
#include "src/analytics/Analytics.h"
#include "src/support/GameCoreFixture.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace arcade;
using Lines = std::vector<std::string>;

namespace {

// Splits the printed text at its newlines, so an outbox that prints nothing gives an empty list,
// not one empty line.
Lines JsonLines(Database& db) {
    std::ostringstream out;
    AnalyticsOutbox(db).WriteJsonLines(out);
    Lines lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(AnalyticsOutbox, ReportsAreJsonLinesWithSequenceTimeAndExactlyTheirContent) {
    TestWorld world;
    Database& db = world.Store().GetDatabase();
    EXPECT_TRUE(JsonLines(db).empty()) << "nothing reported yet, no table yet";

    Analytics::ReportGameStarted("4");
    // One frame at 60 per second lasts 16.67 ms, which the second report's time shows cut to .016.
    world.Step(1);
    Analytics::ReportGameFinished(false, 2.5f, "4", {{"mode", "daily"}});
    EXPECT_EQ(
        JsonLines(db),
        (Lines{
            R"({"sequence":1,"time":"2026-01-01T12:00:00.000Z","report":"GameStarted","level":"4","state":"unsent"})",
            R"({"sequence":2,"time":"2026-01-01T12:00:00.016Z","report":"GameFinished","levelComplete":false,"score":2.5,"level":"4","properties":{"mode":"daily"},"state":"unsent"})"}));
}

// The rows as a damaged or hand-edited file holds them: texts that are not UTF-8, content that is no JSON.
TEST(AnalyticsOutbox, RowsThatAreNotUtf8PrintWithReplacementCharactersAndNothingIsDropped) {
    TestWorld world;
    Database& db = world.Store().GetDatabase();
    // An ordinary report comes first because the table does not exist before one; the INSERT below
    // could not be prepared without it.
    Analytics::ReportGameStarted("1");
    Statement insert = db.Prepare("INSERT INTO analytics_outbox (time, report, content) VALUES (?, ?, ?)");
    // 0xff never occurs in UTF-8 and 0xc3 is a lead byte with nothing after it. Each of the two
    // 0xff bytes in the content gets a replacement character of its own.
    insert.Bind(1, "\xff").Bind(2, "Game\xc3").Bind(3, "n\xff\xffot json");
    insert.Step();
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    insert.Reset();
    // The content would parse as JSON but for its text: 0xe2 0x82 begins a three-byte character
    // that never ends, and the pair becomes a single replacement character.
    insert.Bind(1, "t").Bind(2, "GameStarted").Bind(3, "{\"level\": \"\xe2\x82\"}");
    insert.Step();

    const Lines lines = JsonLines(db);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"sequence\":2,\"time\":\"\xef\xbf\xbd\",\"report\":\"Game\xef\xbf\xbd\","
                        "\"unreadableContent\":\"n\xef\xbf\xbd\xef\xbf\xbdot json\",\"state\":\"unsent\"}");
    EXPECT_EQ(lines[2], "{\"sequence\":3,\"time\":\"t\",\"report\":\"GameStarted\","
                        "\"unreadableContent\":\"{\\\"level\\\": \\\"\xef\xbf\xbd\\\"}\",\"state\":\"unsent\"}");
}

TEST(AnalyticsOutbox, SequenceNumbersOnlyGrowAcrossRunsAndRemovedRows) {
    TestWorld world;
    const auto file = world.TempDir() / "run.db";
    {
        // The inner scope closes the first store, so the one opened after it is a second run on
        // the same file.
        KeyValueStore store(file);
        AnalyticsOutbox outbox(store.GetDatabase());
        outbox.Append("GameStarted", {{"level", "1"}}, {});
        outbox.Append("GameStarted", {{"level", "2"}}, {});
        store.GetDatabase().Execute("DELETE FROM analytics_outbox"); // a sender that cleared what it sent
    }
    KeyValueStore store(file);
    // The table is empty by now, so a number taken from the remaining rows would be 1 again; 3
    // shows that used numbers are remembered in the file.
    EXPECT_EQ(AnalyticsOutbox(store.GetDatabase()).Append("GameStarted", {{"level", "3"}}, {}), 3);
}

TEST(AnalyticsOutbox, AReportThatCannotBeStoredIsLoggedAndTheGameGoesOn) {
    WorldOptions options; // no data dir, so no store
    World world(std::move(options));
    LogCapture log;
    EXPECT_NO_THROW(Analytics::ReportGameStarted("1"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("GameStarted"));
}

// The child plays a level to its win in a real data dir and is killed without any chance to close.
TEST(AnalyticsOutbox, ReportsOfEndedFramesSurviveAKilledProcess) {
    TestWorld parent; // only for a temporary directory the child's files go into
    WorldOptions options;
    options.dataDir = parent.TempDir() / "killed";
    const std::filesystem::path storeFile = options.dataDir / options.storeFile;
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    // The child must never return from this block, or it would run the remaining tests a second
    // time. It ends by the signal or, if anything throws, by _exit with status 3, which the parent
    // prints.
    if (pid == 0) {
        try {
            World world(std::move(options));
            SceneObject& managers = world.CreateObject("Managers");
            managers.AddComponent<ScoreManager>();
            auto& level = managers.AddComponent<LevelManager>();
            world.Step(1);
            level.StartLevel();
            ScoreManager::Instance()->SetScore(4);
            level.WinLevel();
            // Ends the frame that holds the win; only then is the process killed.
            world.Step(1);
            // SIGKILL cannot be caught, so no destructor, quit or flush runs after it.
            std::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    KeyValueStore store(storeFile);
    const auto reports = AnalyticsOutbox(store.GetDatabase()).ReadAll();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, "GameStarted");
    EXPECT_EQ(reports[0].content.dump(), R"({"level":"1"})");
    EXPECT_EQ(reports[1].kind, "GameFinished");
    EXPECT_EQ(reports[1].content.dump(), R"({"levelComplete":true,"score":4.0,"level":"1","properties":{}})");
    EXPECT_EQ(store.GetInt("BestScore"), 4) << "the store's writes of that frame survive with them";
    EXPECT_FALSE(store.HasKey("Level")) << "killed on the win screen: no quit, so no advance";
}

} // namespace
