#include "engine/core/Database.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/platform/TestWorld.h"
#include "src/analytics/Analytics.h"
#include "src/support/FaultyVfs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace arcade;
using volleytest::FaultyVfs;

namespace {

namespace fs = std::filesystem;

constexpr const char* kCannotSave = "Progress cannot be saved";

// Everything a player could lose, in one comparable text: every key with its type and value, and every
// report of the outbox with its sequence number.
std::string Dump(Database& db) {
    std::ostringstream text;
    Statement values = db.Prepare("SELECT key, type, quote(value) FROM key_values ORDER BY key");
    while (values.Step())
        text << values.ColumnText(0) << '=' << values.ColumnText(1) << ':' << values.ColumnText(2) << '\n';
    if (db.Prepare("SELECT 1 FROM sqlite_schema WHERE name = 'analytics_outbox'").Step()) {
        Statement reports =
            db.Prepare("SELECT sequence, report, content FROM analytics_outbox ORDER BY sequence");
        while (reports.Step())
            text << '#' << reports.ColumnText(0) << ' ' << reports.ColumnText(1) << ' '
                 << reports.ColumnText(2) << '\n';
    }
    return text.str();
}

std::string Integrity(Database& db) {
    Statement check = db.Prepare("PRAGMA integrity_check");
    std::string result;
    while (check.Step())
        result += check.ColumnText(0);
    return result;
}

size_t Warnings(const LogCapture& log) {
    size_t count = 0;
    for (const LogEntry& entry : log.Entries())
        count += entry.level == LogLevel::Warning && entry.message.find(kCannotSave) != std::string::npos;
    return count;
}

constexpr int kLevelFrames = 12;

// The first frame whose committed state `dump` is, -1 for none: a file must always hold one of them.
int FrameHeld(const std::vector<std::string>& frames, const std::string& dump) {
    const auto found = std::find(frames.begin(), frames.end(), dump);
    return found == frames.end() ? -1 : int(found - frames.begin());
}

// A won level's writes, frame by frame, as the game makes them: frame 0 holds the progress of earlier
// runs; then the start report, coins and the best score while playing, the win report with its pending
// advance, the advance itself with a saved skin large enough to span pages, and the next start.
void PlayFrame(int frame, KeyValueStore& store) {
    if (frame == 0) {
        store.SetInt("Level", 1);
        store.SetInt("Coins", 5);
        store.SetInt("BestScore", 3);
        store.SetString("Skin 0", std::string(6000, 'a'));
    } else if (frame == 1) {
        Analytics::ReportGameStarted("1");
    } else if (frame < 9) {
        store.SetInt("Coins", store.GetInt("Coins") + 1);
        if (frame % 2 == 0)
            store.SetInt("BestScore", frame);
    } else if (frame == 9) {
        Analytics::ReportGameFinished(true, 9.f, "1", {});
        store.SetInt("LevelAdvancePending", 1);
    } else if (frame == 11) {
        store.SetInt("Level", 2);
        store.DeleteKey("LevelAdvancePending");
        store.SetString("Skin 0", std::string(9000, 'b'));
        store.SetFloat("Volume", 0.5f);
    } else if (frame == 12) {
        Analytics::ReportGameStarted("2");
    }
}

struct LevelRun {
    std::vector<std::string> live; // what the game read after each frame, from 0
    std::string file;              // what the file holds after the quit
    std::string integrity;
    int firedIn = -1; // the frame whose writes met the fault; kLevelFrames + 1: the quit
    size_t warnings = 0;
    size_t errors = 0;
};

// One level on a fresh data dir, the fault armed after frame 0; nth 0 arms nothing.
LevelRun PlayLevel(FaultyVfs& vfs, int nth, int code, bool persistent) {
    LevelRun run;
    LogCapture log;
    fs::path file;
    {
        TestWorld world;
        file = world.StorePath();
        for (int frame = 0; frame <= kLevelFrames; ++frame) {
            if (frame == 1 && nth > 0)
                vfs.Arm(nth, code, persistent);
            vfs.SetPhase(frame);
            PlayFrame(frame, world.Store());
            world.Step(1);
            run.live.push_back(Dump(world.Store().GetDatabase()));
        }
        vfs.SetPhase(kLevelFrames + 1);
        world.Quit();
        vfs.Disarm();
        run.firedIn = vfs.Fired() ? vfs.FiredInPhase() : -1;
        Database db(file, OpenMode::ReadOnly);
        run.integrity = Integrity(db);
        run.file = Dump(db);
    }
    run.warnings = Warnings(log);
    run.errors = log.Count(LogLevel::Error);
    return run;
}

// Every write and sync of a level, failed in turn: the game reads on as if nothing happened, says once
// that progress cannot be saved, and the file is sound and holds exactly what one frame committed, never
// a mix. A disk that stays full keeps the frame before the fault (or the faulty frame whole, when only its
// last sync failed); one that frees up at once gets everything at the quit.
TEST(StoreFaults, AFullOrFailingDiskAtAnyWriteOfALevelLosesNothingAndNeverDamagesTheFile) {
    FaultyVfs vfs;
    const LevelRun reference = PlayLevel(vfs, 0, SQLITE_OK, false);
    ASSERT_EQ(reference.integrity, "ok");
    ASSERT_TRUE(reference.file == reference.live.back());
    ASSERT_EQ(reference.warnings, 0u);

    for (const int code : {SQLITE_FULL, SQLITE_IOERR}) {
        for (const bool persistent : {true, false}) {
            int faults = 0;
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE("code " + std::to_string(code) + (persistent ? ", stays" : ", once") +
                             ", write " + std::to_string(nth));
                const LevelRun run = PlayLevel(vfs, nth, code, persistent);
                if (run.firedIn < 0)
                    break;
                ++faults;
                EXPECT_TRUE(run.live == reference.live) << "the game reads every value it wrote";
                EXPECT_EQ(run.integrity, "ok");
                // A frame is in the file whole or not at all: a fault after its commit record reached
                // the log (a failing sync) may still leave the frame committed.
                const bool inPlay = run.firedIn <= kLevelFrames;
                const auto frame = [&](int f) { return reference.live[size_t(f)]; };
                if (persistent && inPlay) {
                    EXPECT_TRUE(run.file == frame(run.firedIn - 1) || run.file == frame(run.firedIn))
                        << "fault in frame " << run.firedIn << ", the file holds frame "
                        << FrameHeld(reference.live, run.file);
                } else {
                    EXPECT_TRUE(run.file == frame(kLevelFrames))
                        << "fault in frame " << run.firedIn << ", the file holds frame "
                        << FrameHeld(reference.live, run.file);
                }
                EXPECT_EQ(run.warnings, inPlay ? 1u : 0u);
                EXPECT_EQ(run.errors, 0u);
                if (HasFailure())
                    return;
            }
            EXPECT_GT(faults, 10) << "a level makes many writes and syncs";
        }
    }
}

// A disk that stays full for a while: the store keeps trying, and the first try after space is freed
// saves everything kept in memory; writes after it go to the file again.
TEST(StoreFaults, WhenTheDiskTakesWritesAgainEverythingKeptInMemoryIsSaved) {
    FaultyVfs vfs;
    LogCapture log;
    TestWorld world;
    KeyValueStore& store = world.Store();
    store.SetInt("Level", 4);
    world.Step(1);
    vfs.Arm(1, SQLITE_FULL, true);
    store.SetInt("Coins", 7);
    Analytics::ReportGameStarted("4");
    world.Step(1);
    EXPECT_FALSE(store.IsSaving());
    world.Step(KeyValueStore::kRetryFrames);
    EXPECT_FALSE(store.IsSaving()) << "still full";

    vfs.Disarm();
    world.Step(KeyValueStore::kRetryFrames);
    EXPECT_TRUE(store.IsSaving());
    EXPECT_TRUE(log.Contains("takes writes again"));
    store.SetInt("Level", 5);
    world.Step(1);
    const std::string live = Dump(store.GetDatabase());
    world.Quit();
    Database db(world.StorePath(), OpenMode::ReadOnly);
    EXPECT_EQ(Integrity(db), "ok");
    EXPECT_EQ(Dump(db), live);
    EXPECT_NE(live.find("Coins=1:7"), std::string::npos) << live;
    EXPECT_NE(live.find("GameStarted"), std::string::npos) << live;
    EXPECT_EQ(Warnings(log), 1u);
}

// The store's file, or its whole folder, removed while the game runs: the game plays on from memory
// and never makes the file again, not even when it could.
TEST(StoreFaults, AStoreRemovedWhileTheGameRunsIsNeverMadeAgain) {
    struct Case {
        const char* name;
        bool folder;
    };
    for (const Case c : {Case{"the file", false}, Case{"its folder", true}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        engine::detail::TemporaryDirectory scratch;
        const fs::path dataDir = scratch.path / "data";
        TestWorld world(TestWorldOptions{.dataDir = dataDir});
        KeyValueStore& store = world.Store();
        store.SetInt("Coins", 3);
        world.Step(1);
        fs::remove_all(c.folder ? dataDir : world.StorePath());
        for (int coins = 4; coins < 8; ++coins) {
            store.SetInt("Coins", coins);
            Analytics::ReportGameStarted(std::to_string(coins));
            world.Step(1);
        }
        EXPECT_FALSE(store.IsSaving());
        EXPECT_EQ(store.GetInt("Coins"), 7);
        world.Step(KeyValueStore::kRetryFrames + 1);
        EXPECT_FALSE(store.IsSaving());
        world.Quit();
        EXPECT_FALSE(fs::exists(world.StorePath()));
        EXPECT_EQ(Warnings(log), 1u);
        EXPECT_TRUE(log.Contains("was removed, replaced or damaged"));
    }
}

// A data dir that cannot be made (here: below a plain file, which even root cannot get past): the game
// starts, keeps its progress in memory for the run, and says so once.
TEST(StoreFaults, ADataDirectoryThatCannotBeMadeStartsTheStoreInMemory) {
    LogCapture log;
    engine::detail::TemporaryDirectory scratch;
    const fs::path blocker = scratch.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    TestWorld world(TestWorldOptions{.dataDir = blocker / "data"});
    KeyValueStore& store = world.Store();
    EXPECT_FALSE(store.IsSaving());
    store.SetInt("Level", 3);
    Analytics::ReportGameStarted("3");
    world.Step(KeyValueStore::kRetryFrames + 1);
    EXPECT_EQ(store.GetInt("Level"), 3);
    EXPECT_NE(Dump(store.GetDatabase()).find("GameStarted"), std::string::npos);
    world.Quit();
    EXPECT_EQ(Warnings(log), 1u);
    EXPECT_TRUE(log.Contains("cannot be made"));
    EXPECT_FALSE(fs::exists(blocker / "data"));
}

} // namespace
