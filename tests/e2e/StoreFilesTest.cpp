/*
 * Runs the game as a process of its own against folders prepared on disk, and judges it from
 * outside by its exit status, its output, its log and what it leaves in the folder. One test swaps
 * the store file under a running game and then starts the game again on the result; the other puts
 * something unusable where the store belongs and expects a refusal. Both work under a fresh root
 * that is deleted only when nothing has failed, so the files of a failed run stay for inspection.
 */
#include "engine/core/KeyValueStore.h"
#include "tests/e2e/GameProcess.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace volleytest {
namespace {

std::string ReadBytes(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
    // search in the caller.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder with the kind of each: what a run must leave as it found it.
std::vector<std::pair<std::string, fs::file_type>> Listing(const fs::path& dir) {
    std::vector<std::pair<std::string, fs::file_type>> listing;
    // symlink_status describes a link itself instead of following it, so swapping a file for a
    // link to it would count as a change.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        listing.emplace_back(entry.path().filename().string(), entry.symlink_status().type());
    // Directory iteration has no fixed order; sorting lets two listings be compared directly.
    std::sort(listing.begin(), listing.end());
    return listing;
}

// Counts a last line without a newline too: "a\nb" gives 1 + 1 = 2, "a\n" gives 1 and an empty
// text 0.
size_t Lines(const std::string& text) {
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines + (!text.empty() && text.back() != '\n');
}

// A player copies another save over the store while the game plays (`cp other/volley.db d/new.db && mv
// d/new.db d/volley.db`): the running game plays on without saving, and nothing of its log reaches the
// copy, neither as it quits nor at the next start.
TEST(StoreFilesTest, AStoreReplacedWhileTheGameRunsKeepsTheReplacementWhole) {
    const fs::path root = FreshDataDir("volley-replaced-store");
    const fs::path dataDir = root / "d";
    const fs::path file = dataDir / "volley.db";
    const fs::path otherFile = root / "other" / "volley.db";
    {
        // The block ends this store's life before its bytes are read below as the reference copy.
        engine::KeyValueStore other(otherFile);
        other.SetInt("Level", 5);
        other.SetInt("BestScore", 100);
        other.SetInt("Coins", 77);
    }
    const std::string replacement = ReadBytes(otherFile);

    const fs::path log = root / "replaced.log";
    RunningGame game({"--headless", "--autoplay", "--levels", "3", "--data-dir", dataDir.string()}, log);
    std::optional<std::string> line = game.ReadLine();
    // rfind with position 0 is a prefix test. Other output is skipped, and the loop also stops
    // when no line is left, which the assertion after it reports.
    while (line && line->rfind("level ", 0) != 0)
        line = game.ReadLine();
    ASSERT_TRUE(line) << "the game ended before its first level";
    ASSERT_GT(fs::file_size(dataDir / "volley.db-wal"), 0u) << "the first level's progress is in the log";
    // Copied under another name first, because the rename then puts the whole file in place in one
    // step, while a process that has the old file open still holds the old one.
    fs::copy_file(otherFile, dataDir / "new.db");
    fs::rename(dataDir / "new.db", file);
    const Exit played = game.Wait(120);
    ASSERT_FALSE(played.timedOut);
    EXPECT_TRUE(played.Succeeded()) << played.out << ReadBytes(log);
    EXPECT_EQ(PlayedLevels(played.out), (std::vector<int>{1, 2, 3})) << "the game plays on in memory";
    EXPECT_NE(ReadBytes(log).find("was removed, replaced or damaged"), std::string::npos) << ReadBytes(log);
    EXPECT_FALSE(fs::exists(dataDir / "volley.db-wal")) << "the old run's log is gone";
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(ReadBytes(file) == replacement) << "nothing was written into the replacement";

    const Exit next = RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dataDir.string()},
                              root / "next.log");
    ASSERT_TRUE(next.Succeeded()) << next.out << ReadBytes(root / "next.log");
    EXPECT_EQ(PlayedLevels(next.out), (std::vector<int>{5})) << "the next start goes on from the replacement";
    const Stored stored = ReadStore(file);
    EXPECT_EQ(stored.integrity, "ok");
    // The level just played may add to both values, so the replacement's 100 and 77 are lower
    // bounds.
    EXPECT_GE(stored.best, 100);
    EXPECT_GE(stored.coins, 77);
    EXPECT_FALSE(fs::exists(dataDir / "volley.db.orphan-1-wal"));
    if (!HasFailure())
        fs::remove_all(root);
}

// What can never be a store, or no place for one, stops the game before it opens anything, at once,
// with one line that names it; the thing itself is left as it was.
TEST(StoreFilesTest, WhatCannotHoldTheStoreStopsTheStartWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dataDir)> prepare;
        bool emptyDataDir;
        int exitCode;
        std::string says;
    };
    const auto fifo = [](const std::string& name) {
        // A fatal gtest assertion needs a function that returns void, and it leaves only this
        // lambda.
        return [name](const fs::path& dataDir) { ASSERT_EQ(::mkfifo((dataDir / name).c_str(), 0644), 0); };
    };
    const std::vector<Case> cases{
        {"a FIFO named volley.db", fifo("volley.db"), false, 1, "it is a FIFO, not a regular file"},
        {"a FIFO named volley.db-wal", fifo("volley.db-wal"), false, 1, "volley.db-wal' is a FIFO"},
        {"a folder named volley.db",
         [](const fs::path& dataDir) { fs::create_directory(dataDir / "volley.db"); }, false, 1,
         "it is a directory, not a regular file"},
        {"an empty --data-dir", [](const fs::path&) {}, true, 2, "--data-dir"},
    };
    const fs::path root = FreshDataDir("volley-not-a-store");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dataDir = root / "data";
        // Each case starts from an empty folder, so nothing a previous case prepared can affect
        // it.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        c.prepare(dataDir);
        const auto before = Listing(dataDir);
        const fs::path log = root / "start.log";
        // The line count below must cover this start alone.
        fs::remove(log);
        const Exit exit = RunningGame({"--headless", "--autoplay", "--levels", "1", "--data-dir",
                                       c.emptyDataDir ? std::string() : dataDir.string()},
                                      log)
                              .Wait(30);
        EXPECT_FALSE(exit.timedOut) << "the start hung";
        EXPECT_TRUE(exit.ExitedWith(c.exitCode)) << exit.status << "\n" << exit.out;
        const std::string said = ReadBytes(log);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // The closing quote matters: a message naming only the -wal file would not match, so the
        // store's own path must appear as well. The empty --data-dir case exits with 2 and has no
        // such path to name.
        if (c.exitCode == 1) {
            EXPECT_EQ(Lines(said), 1u) << said;
            EXPECT_NE(said.find(std::string("'") + (dataDir / "volley.db").string() + "'"), std::string::npos) << said;
        }
        EXPECT_TRUE(PlayedLevels(exit.out).empty());
        EXPECT_TRUE(Listing(dataDir) == before) << "the data folder was changed";
    }
    if (!HasFailure())
        fs::remove_all(root);
}

} // namespace
} // namespace volleytest
