/*
 * Tests a key-value store kept in an SQLite file: typed values, commits per frame, and what
 * happens to files that are damaged, replaced, locked or not writable. Most tests prepare bytes on
 * disk, open a store on them, and then check the values, the captured log and the files lying
 * beside the database. Scopes matter throughout, because destroying a store commits its writes and
 * releases the file for the next one. Two tests fork a child, one to be killed in the middle of a
 * frame and one to run without root's rights. The fixture gives each test a directory of its own.
 */
#include "engine/core/KeyValueStore.h"

#include "engine/core/BitCast.h"
#include "engine/core/Database.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty string, not an error. Comparing the
// result with non-empty bytes therefore also proves that the file is there.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is closed on return, so the bytes are in place when the
// caller opens a store.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// += appends text without a separator, giving store.db-wal, where / would name an entry inside a
// directory called store.db.
fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

std::string Quoted(const fs::path& path) {
    return std::string(1, '\'').append(path.string()).append(1, '\'');
}

// Noise that is the same for the same size and seed, so a test can generate it again to compare
// instead of keeping a copy. The unsigned arithmetic wraps by definition. Seed 1 becomes
// 1015568748, whose top byte is 60, so the file starts with '<' and cannot pass for an SQLite
// database, which starts with 'S'.
std::string Garbage(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Each test gets its own directory, removed afterwards, and a muted stderr so that only a test that
// listens to the log sees it.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side out of each other's
        // directories.
        std::string name =
            std::string("key-value-store-test-") + std::to_string(getpid()) + "-" + info->name();
        // A slash, as in the names of parameterized tests, would turn the name into nested
        // directories.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / name;
        // An earlier process with the same id may have died before its TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        stderrWasEnabled_ = Log::StderrEnabled();
        Log::SetStderrEnabled(false);
    }

    // Runs after the test body has ended, so stores local to the test are already closed when
    // their directory goes.
    void TearDown() override {
        Log::SetStderrEnabled(stderrWasEnabled_);
        fs::remove_all(dir_);
    }

    fs::path File() const { return dir_ / "store.db"; }

    // A healthy store with enough rows to span many pages, closed cleanly.
    void WriteLargeStore() const {
        // The values alone take 400 * 200 = 80000 bytes, so cutting the file in half or
        // overwriting its middle hits pages in use. Destroying the store on return closes it,
        // which leaves the rows in the database file itself.
        KeyValueStore store(File());
        for (int i = 0; i < 400; ++i)
            store.SetString("key " + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }

    fs::path dir_;
    bool stderrWasEnabled_ = true;
};

TEST_F(KeyValueStoreTest, EveryTypeRoundTripsThroughTheFile) {
    const std::array<int32_t, 5> ints{0, 1, -1, INT32_MIN, INT32_MAX};
    const std::array<float, 9> floats{0.f,
                                      -0.f,
                                      0.1f,
                                      1e-45f, // the smallest subnormal
                                      FLT_MAX,
                                      -FLT_MAX,
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::quiet_NaN()};
    // The length of 10 is needed for the string with a nul inside: 3 + 1 + 6 characters. Without
    // it the constructor would stop at the nul and keep just "nul".
    const std::array<std::string, 5> strings{"", "plain", "ünïcödé ✓", std::string("nul\0inside", 10),
                                             std::string(100000, 'x')};

    // The defaults passed here, 12345 and "default", are not among the stored values, so a lost
    // key cannot pass for a stored one. It runs on the store that wrote the values and again on a
    // reopened one.
    auto check = [&](const KeyValueStore& store) {
        for (size_t i = 0; i < ints.size(); ++i)
            EXPECT_EQ(store.GetInt("int " + std::to_string(i), 12345), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) {
            const float value = store.GetFloat("float " + std::to_string(i), 12345.f);
            // NaN is unequal to itself and needs its own test. The others are compared by bits,
            // because 0.f == -0.f holds and would hide a lost sign.
            if (std::isnan(floats[i]))
                EXPECT_TRUE(std::isnan(value));
            else
                EXPECT_EQ(BitCast<uint32_t>(value), BitCast<uint32_t>(floats[i])) << floats[i];
        }
        for (size_t i = 0; i < strings.size(); ++i)
            EXPECT_EQ(store.GetString("string " + std::to_string(i), "default"), strings[i]);
    };

    // A parent directory that does not exist yet is created.
    const fs::path file = dir_ / "data" / "game" / "store.db";
    {
        KeyValueStore store(file);
        for (size_t i = 0; i < ints.size(); ++i)
            store.SetInt("int " + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            store.SetFloat("float " + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i)
            store.SetString("string " + std::to_string(i), strings[i]);
        check(store); // the open transaction is visible to its own reads
        // No EndFrame: destruction alone must make the writes durable.
    }
    KeyValueStore reopened(file);
    check(reopened);
}

TEST_F(KeyValueStoreTest, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    KeyValueStore store(File());
    store.SetInt("int", 3);
    store.SetFloat("float", 3.f);
    store.SetString("string", "3");
    // Setting a key again with another type replaces the old value: afterwards the int is gone and
    // the string is what remains.
    store.SetInt("retyped", 1);
    store.SetString("retyped", "now a string");

    // There is no conversion between types, even where one would be exact: the int 3 is not read
    // as 3.0, nor the string "3" as a number.
    EXPECT_EQ(store.GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(store.GetString("int", "d"), "d");
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetString("float", "d"), "d");
    EXPECT_EQ(store.GetInt("string", -1), -1);
    EXPECT_EQ(store.GetFloat("string", -1.f), -1.f);
    EXPECT_EQ(store.GetInt("retyped", -1), -1);
    EXPECT_EQ(store.GetString("retyped"), "now a string");

    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetFloat("missing", 7.5f), 7.5f);
    EXPECT_EQ(store.GetString("missing", "seven"), "seven");
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.f);
    EXPECT_EQ(store.GetString("missing"), "");
}

TEST_F(KeyValueStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    {
        KeyValueStore store(File());
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("a", 1);
        store.SetFloat("b", 2.f);
        store.SetString("c", "");
        store.SetString("d", "kept");
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c")); // an empty string is still a value

        store.DeleteKey("a");
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", -1), -1);
        EXPECT_TRUE(store.HasKey("b"));
        // The deletion of "a" is committed by this call, while that of "b" comes after it and is
        // left for closing to commit. The next store checks both.
        store.EndFrame();
        store.DeleteKey("b");
    }
    {
        KeyValueStore store(File());
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        // Takes effect for reads at once. The third store then shows that it also reached the
        // file.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("c"));
        EXPECT_FALSE(store.HasKey("d"));
    }
    KeyValueStore store(File());
    EXPECT_FALSE(store.HasKey("d"));
}

TEST_F(KeyValueStoreTest, QuotesAndSqlInKeysAndValuesAreStoredVerbatim) {
    // Each text serves as a key and as a value. They hold quotes, the LIKE wildcards % and _, a
    // backslash and a parameter marker, which would change the meaning of a statement if they were
    // pasted into it.
    const std::array<std::string, 7> texts{
        "it's",         "\"double\"", "'); DROP TABLE key_values; --", "' OR '1'='1", "key = ?1",
        "100% _match_", "\\'\\",
    };
    {
        KeyValueStore store(File());
        for (const std::string& text : texts) {
            store.SetString(text, text);
            store.SetInt("int " + text, static_cast<int32_t>(text.size()));
        }
        // A key that would match every row if it reached the SQL as text.
        EXPECT_FALSE(store.HasKey("x' OR '1'='1"));
    }
    KeyValueStore store(File());
    for (const std::string& text : texts) {
        EXPECT_EQ(store.GetString(text), text);
        EXPECT_EQ(store.GetInt("int " + text), static_cast<int32_t>(text.size()));
    }
    // Counts the rows directly: 7 texts with two keys each make 14. This shows that the table
    // still exists and that no two keys were merged.
    Statement count = store.GetDatabase().Prepare("SELECT COUNT(*) FROM key_values");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInt64(0), static_cast<int64_t>(2 * texts.size()));
}

TEST_F(KeyValueStoreTest, CompletedFramesSurviveAKilledProcess) {
    constexpr int Frames = 5;
    // The parent has no store open at this point, since an SQLite connection must not be carried
    // across a fork.
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        // The child must never return into the test framework.
        try {
            KeyValueStore store(File());
            store.SetFloat("saved mid-frame", 2.5f);
            store.Save();
            // Only EndFrame commits these: nothing after the loop saves.
            for (int frame = 0; frame < Frames; ++frame) {
                store.SetInt("frame " + std::to_string(frame), frame);
                store.SetString("last frame", std::to_string(frame));
                store.EndFrame();
            }
            // The frame in progress when the process dies: none of its writes may land.
            store.SetInt("frame 0", -1);
            store.SetString("unfinished", "lost");
            // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to
            // commit or close.
            raise(SIGKILL);
        } catch (...) {
        }
        // Reached if something threw. The exit code makes the parent's check for a signal fail,
        // and _exit skips the exit handlers inherited from the test process.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child failed before it was killed";
    // The child never closed, so its commits are only in the write-ahead log: recovery is what is tested.
    ASSERT_TRUE(fs::exists(WithSuffix(File(), "-wal")));

    // Created before the store, so that messages logged while opening are captured too.
    LogCapture log;
    KeyValueStore store(File());
    // -100 is neither a frame number nor the -1 of the unfinished frame, so a lost key and a
    // leaked write can be told apart.
    for (int frame = 0; frame < Frames; ++frame)
        EXPECT_EQ(store.GetInt("frame " + std::to_string(frame), -100), frame);
    EXPECT_EQ(store.GetString("last frame"), std::to_string(Frames - 1));
    EXPECT_EQ(store.GetFloat("saved mid-frame"), 2.5f);
    EXPECT_FALSE(store.HasKey("unfinished"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(fs::exists(WithSuffix(File(), ".corrupt-1")));
}

TEST_F(KeyValueStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const std::vector<Case> cases{
        {"garbage bytes", [&] { WriteBytes(File(), Garbage(10000, 1)); }},
        {"truncated database",
         [&] {
             WriteLargeStore();
             // Half of the file is gone while its header still describes the full database, so the
             // damage is not in the first bytes.
             fs::resize_file(File(), fs::file_size(File()) / 2);
         }},
        {"corrupt pages",
         [&] {
             WriteLargeStore();
             std::string bytes = ReadBytes(File());
             // 3 * 4096 = 12288 bytes replace as many from the middle on. The file keeps its size
             // and its header, and the damage lies in the contents alone.
             const std::string noise = Garbage(3 * 4096, 2);
             bytes.replace(bytes.size() / 2, noise.size(), noise);
             WriteBytes(File(), bytes);
         }},
        {"table of the wrong shape",
         [&] {
             // The connection closes when the lambda returns, so the store meets a valid SQLite
             // file whose key_values has other columns.
             Database db(File());
             db.Execute("CREATE TABLE key_values (name TEXT, data BLOB)");
             db.Execute("INSERT INTO key_values VALUES ('a', x'00')");
         }},
        {"key_values is a view",
         [&] {
             // The column names are right here, but a view built from constants cannot take the
             // store's writes.
             Database db(File());
             db.Execute("CREATE VIEW key_values AS SELECT 'a' AS key, 1 AS type, 2 AS value");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty directory, so the number given to a moved file is 1
        // again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.damage();
        // Taken before the store opens the file, to compare with the moved file later.
        const std::string damaged = ReadBytes(File());
        const fs::path movedTo = WithSuffix(File(), ".corrupt-1");

        LogCapture log;
        {
            KeyValueStore store(File());
            // Two of the cases had this key before the damage. The new store starts empty and does
            // not salvage rows.
            EXPECT_FALSE(store.HasKey("key 1"));
            store.SetInt("fresh", 1);
        }
        // An ASSERT, because the next line takes the first entry and an empty list has none. The
        // message has to name both the old and the new path.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        const std::string& line = log.Entries().front().message;
        EXPECT_NE(line.find(Quoted(File())), std::string::npos) << line;
        EXPECT_NE(line.find(Quoted(movedTo)), std::string::npos) << line;
        ASSERT_TRUE(fs::exists(movedTo));
        // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(ReadBytes(movedTo) == damaged) << "the moved file must be kept as it was";

        // The fresh store is a healthy one: reopening it logs nothing and keeps its data.
        log.Clear();
        KeyValueStore store(File());
        EXPECT_EQ(store.GetInt("fresh"), 1);
        EXPECT_EQ(log.Entries().size(), 0u);
        EXPECT_FALSE(fs::exists(WithSuffix(File(), ".corrupt-2")));
    }
}

TEST_F(KeyValueStoreTest, EarlierMovedAsideFilesAreNeverOverwritten) {
    WriteBytes(WithSuffix(File(), ".corrupt-1"), "first");
    WriteBytes(WithSuffix(File(), ".corrupt-2-wal"), "second's log"); // a companion alone takes the number
    // The database and its two companions have to move together under one number. 1 is taken by a
    // database and 2 by a log alone, so the whole set becomes .corrupt-3.
    WriteBytes(File(), Garbage(5000, 3));
    WriteBytes(WithSuffix(File(), "-wal"), Garbage(5000, 4));
    WriteBytes(WithSuffix(File(), "-shm"), Garbage(5000, 5));

    LogCapture log;
    KeyValueStore store(File());

    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".corrupt-1")), "first");
    EXPECT_EQ(ReadBytes(WithSuffix(File(), ".corrupt-2-wal")), "second's log");
    // Using number 2 for the database would have paired it with a log that belongs to another
    // file.
    EXPECT_FALSE(fs::exists(WithSuffix(File(), ".corrupt-2")));
    EXPECT_TRUE(ReadBytes(WithSuffix(File(), ".corrupt-3")) == Garbage(5000, 3));
    // SQLite's look at the set (which rebuilds the -shm, and where locks always succeed, as in the
    // browser, would checkpoint and delete the -wal on closing) leaves every byte as it was.
    EXPECT_TRUE(ReadBytes(WithSuffix(File(), ".corrupt-3-wal")) == Garbage(5000, 4));
    EXPECT_TRUE(ReadBytes(WithSuffix(File(), ".corrupt-3-shm")) == Garbage(5000, 5));
    EXPECT_TRUE(log.Contains(WithSuffix(File(), ".corrupt-3").string()));
    store.SetString("works", "yes");
    EXPECT_EQ(store.GetString("works"), "yes");
}

// A store's file and its log as a killed game leaves them: the bytes on disk while it runs.
struct LeftBehind {
    std::string database;
    std::string log;
};

// Has to be called while the store is open, since a clean close folds the log into the database
// and removes it. A missing log comes back as an empty string.
LeftBehind Snapshot(const fs::path& file) {
    return {ReadBytes(file), ReadBytes(WithSuffix(file, "-wal"))};
}

// A log is applied only to the file it was written for. The fixture is one store played over three
// runs, the last one killed with its progress still in the log; each case puts that log beside a file.
TEST_F(KeyValueStoreTest, ALogIsAppliedOnlyToTheFileItWasWrittenFor) {
    const fs::path scratch = dir_ / "scratch.db";
    std::string backup; // the store as a player might have copied it after the first run
    // Run 1 leaves Level 1 in the file, which becomes the backup, and run 2 leaves Level 2. The
    // third run below adds Level 3 and Coins 30, which are in its log when the snapshot is taken.
    for (int run = 1; run <= 2; ++run) {
        KeyValueStore store(scratch);
        store.SetInt("Level", run);
        store.Close();
        if (run == 1)
            backup = ReadBytes(scratch);
    }
    LeftBehind killed;
    {
        KeyValueStore store(scratch);
        store.SetInt("Level", 3);
        store.SetInt("Coins", 30);
        store.EndFrame();
        // Taken inside the scope, before the destructor can close the store and fold the log in.
        killed = Snapshot(scratch);
    }
    ASSERT_GT(killed.log.size(), 0u);
    // The killed run's file once a checkpoint has copied the whole log into it, before the log was reset.
    std::string checkpointed;
    {
        fs::remove(scratch);
        WriteBytes(scratch, killed.database);
        WriteBytes(WithSuffix(scratch, "-wal"), killed.log);
        // Opening applies the log put beside the file, and closing copies it into the database.
        // The bytes read afterwards hold Level 3 on their own.
        KeyValueStore store(scratch);
        store.Close();
        checkpointed = ReadBytes(scratch);
    }
    std::string another;
    {
        const fs::path other = dir_ / "other.db";
        KeyValueStore store(other);
        store.SetInt("Level", 9);
        store.Close();
        another = ReadBytes(other);
    }

    struct Case {
        const char* name;
        // Empty means that no database is written and the log lies there alone.
        std::optional<std::string> database;
        int level; // 0: no level stored
        bool applied;
    };
    // The log would bring Level 3 and Coins 30. Where it is refused, the file's own level shows
    // instead: 9 for the other store, 1 for the backup and nothing where there is no file.
    const std::vector<Case> cases{
        {"its own file", killed.database, 3, true},
        {"its own file, checkpointed but the log not yet reset", checkpointed, 3, true},
        {"another store's file", another, 9, false},
        {"a copy of its file from an earlier run", backup, 1, false},
        {"no file", std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also deletes the scratch databases, which is fine because their bytes are held in
        // the strings above.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (c.database)
            WriteBytes(File(), *c.database);
        WriteBytes(WithSuffix(File(), "-wal"), killed.log);
        const fs::path setAside = WithSuffix(File(), ".orphan-1-wal");

        LogCapture log;
        KeyValueStore store(File());
        EXPECT_EQ(store.GetInt("Level", 0), c.level);
        EXPECT_EQ(store.GetInt("Coins", 0), c.applied ? 30 : 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        if (c.applied) {
            EXPECT_FALSE(fs::exists(setAside));
            // Applying its own log is ordinary recovery and stays silent. Setting one aside is
            // reported as a warning, not as an error.
            EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        } else {
            EXPECT_TRUE(ReadBytes(setAside) == killed.log) << "the log is kept as it was";
            EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
            EXPECT_TRUE(log.Contains(setAside.string()));
        }
        EXPECT_FALSE(fs::exists(WithSuffix(File(), ".corrupt-1")));
    }
}

// The file replaced or removed while the store has it open: the store lets go of it as soon as it
// notices, and its log never reaches what is now under the file's name. A replacement that came with a
// log of its own keeps that log.
TEST_F(KeyValueStoreTest, AFileReplacedOrRemovedWhileOpenNeverReceivesTheOldLog) {
    enum class Change { Replaced, Removed, ReplacedWithItsLog };
    struct Case {
        const char* name;
        Change change;
        int level; // what the next start reads; 0: nothing stored
        int coins;
    };
    const std::vector<Case> cases{
        {"replaced by another store's file", Change::Replaced, 9, 91},
        {"removed", Change::Removed, 0, 0},
        {"replaced by another store's file and its log", Change::ReplacedWithItsLog, 9, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "other");
        const fs::path other = dir_ / "other" / "store.db";
        LeftBehind replacement;
        {
            // The replacement commits Coins 90 and then 91, so a file read without its latest
            // commit would be noticed by the older number.
            KeyValueStore store(other);
            store.SetInt("Level", 9);
            store.SetInt("Coins", 90);
            store.Save();
            store.SetInt("Coins", 91);
            store.EndFrame();
            replacement = Snapshot(other);
            if (c.change == Change::Replaced) {
                // Without a log to go with it, the replacement has to be complete in one file.
                // Closing folds the log in, so 91 is in the database bytes.
                store.Close();
                replacement = {ReadBytes(other), ""};
            }
        }
        const fs::path wal = WithSuffix(File(), "-wal");
        {
            KeyValueStore store(File());
            store.SetInt("Level", 3);
            store.SetInt("Coins", 30);
            store.EndFrame();
            // The case is worth testing only while the open store has a log that could reach the
            // wrong file.
            ASSERT_GT(fs::file_size(wal), 0u);
            if (c.change == Change::Removed) {
                fs::remove(File());
            } else {
                // As a player would copy a save in: beside the file, then moved over it.
                WriteBytes(dir_ / "new.db", replacement.database);
                if (c.change == Change::ReplacedWithItsLog) {
                    WriteBytes(dir_ / "new.db-wal", replacement.log);
                    // The log is put in place before the database, so the new file does not appear
                    // under its name without the log that belongs to it.
                    fs::rename(dir_ / "new.db-wal", wal);
                }
                // On POSIX a rename swaps what the name refers to, while the open store still
                // holds the old file. This is why the store has to notice the change by itself.
                fs::rename(dir_ / "new.db", File());
            }
            // The end of the frame is where the store finds that its file has gone. From then on
            // it no longer saves, but reads and writes carry on.
            store.EndFrame();
            EXPECT_FALSE(store.IsSaving());
            if (c.change == Change::ReplacedWithItsLog)
                EXPECT_TRUE(ReadBytes(wal) == replacement.log)
                    << "a log that is not the store's own is left alone";
            else
                EXPECT_FALSE(fs::exists(wal)) << "the store's own log goes once it notices";
            store.SetInt("Coins", 31);
            EXPECT_EQ(store.GetInt("Coins"), 31) << "the game goes on in memory";
        }
        // Checked after the store has been destroyed, so a write made while closing would be
        // caught as well.
        if (c.change != Change::Removed) {
            EXPECT_TRUE(ReadBytes(File()) == replacement.database)
                << "nothing was written into the replacement";
        }
        // The next start must be silent: with the old log gone, or the replacement's own log in
        // place, there is nothing to set aside.
        LogCapture log;
        KeyValueStore store(File());
        EXPECT_EQ(store.GetInt("Level", 0), c.level);
        EXPECT_EQ(store.GetInt("Coins", 0), c.coins);
        EXPECT_EQ(log.Entries().size(), 0u);
        EXPECT_FALSE(fs::exists(WithSuffix(File(), ".orphan-1-wal")));
    }
}

TEST_F(KeyValueStoreTest, HealthyFilesAreNotMovedAside) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases{
        {"empty file", [&] { WriteBytes(File(), ""); }},
        {"database holding only other tables",
         [&] {
             Database db(File());
             db.Execute("CREATE TABLE outbox (id INTEGER PRIMARY KEY, payload TEXT)");
             db.Execute("INSERT INTO outbox (payload) VALUES ('kept')");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.prepare();
        LogCapture log;
        KeyValueStore store(File());
        store.SetInt("a", 1);
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_EQ(log.Entries().size(), 0u);
        EXPECT_FALSE(fs::exists(WithSuffix(File(), ".corrupt-1")));
    }
    // The loop clears the directory before each case, not after the last one, so this opens the
    // file of the second case. Its outbox row must have survived the store adding its own table.
    KeyValueStore store(File());
    Statement payload = store.GetDatabase().Prepare("SELECT payload FROM outbox");
    ASSERT_TRUE(payload.Step());
    EXPECT_EQ(payload.ColumnText(0), "kept");
}

// Runs `open` in a child process without root's right to write anything, so permissions bind as they
// do for a player. Returns the child's exit code.
int RunUnprivileged(const std::function<int()>& open) {
    // The result is the exit code of open, or one of three codes of its own: -1 if the child could
    // not be started or did not exit normally, 101 if it could not give up root, and 102 if open
    // threw.
    const pid_t pid = fork();
    if (pid == -1)
        return -1;
    if (pid == 0) {
        int code = 100;
        try {
            constexpr uid_t Nobody = 65534;
            // The group has to change first, because once the user id is dropped the process no
            // longer has the right to change its group. A process that is not root skips both
            // calls.
            if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
                _exit(101);
            code = open();
        } catch (...) {
            code = 102;
        }
        // Leaves without returning into the test framework, which would otherwise go on running in
        // the child as well.
        _exit(code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(KeyValueStoreTest, HealthyFileThatCannotBeWrittenIsAnErrorAndStaysInPlace) {
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    const fs::path wal = WithSuffix(File(), "-wal");
    const auto perms = [](const fs::path& path, fs::perms p) { fs::permissions(path, p); };
    // Each block stops the writing in another way and leaves the database bytes alone. Each
    // unblock undoes it, so that the store can be opened again at the end of the case.
    const std::vector<Case> cases{
        {"the -wal is a directory", [&] { fs::create_directory(wal); }, [&] { fs::remove(wal); }},
        {"read-only file",
         [&] {
             // The directory is opened to everyone, so that the file's own permissions are what
             // stops the child, which may run as another user.
             perms(dir_, fs::perms::all);
             perms(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         [&] { perms(dir_, fs::perms::owner_all); }},
        {"read-only directory",
         [&] {
             // The reverse case: the file may be written, but without write permission on the
             // directory SQLite cannot create the -wal beside it.
             perms(File(), fs::perms::all);
             perms(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
         },
         [&] { perms(dir_, fs::perms::owner_all); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            KeyValueStore store(File());
            store.SetInt("Level", 7);
        }
        // Read after the store has closed, when the value is in the database file and no log is
        // left.
        const std::string healthy = ReadBytes(File());
        c.block();
        // 0: refused as unwritable, naming the file; 1: refused for another reason; 2: it opened.
        const int outcome = RunUnprivileged([&] {
            try {
                KeyValueStore store(File());
                return 2;
            } catch (const StoreUnavailableError& e) {
                // Both parts have to hold for 0: the reason is CannotWrite and the message names
                // the file in quotes.
                const bool clear = e.GetReason() == StoreUnavailableError::Reason::CannotWrite &&
                                   std::string(e.what()).find(Quoted(File())) != std::string::npos;
                return clear ? 0 : 1;
            }
        });
        // Done before the checks, which read the file and open a store again. TearDown also needs
        // write permission on the directory to empty it.
        c.unblock();
        EXPECT_EQ(outcome, 0);
        EXPECT_FALSE(fs::exists(WithSuffix(File(), ".corrupt-1"))) << "a healthy file was moved aside";
        EXPECT_TRUE(ReadBytes(File()) == healthy);
        KeyValueStore store(File());
        EXPECT_EQ(store.GetInt("Level"), 7);
    }
}

TEST_F(KeyValueStoreTest, StoreInUseElsewhereIsRefusedAtOnceAndLeftAlone) {
    struct Case {
        const char* name;
        // Returns whatever keeps the file in use. shared_ptr<void> can hold either type and still
        // destroys the object as what it is.
        std::function<std::shared_ptr<void>()> hold;
    };
    const std::vector<Case> cases{
        {"another store",
         [&] {
             auto holder = std::make_shared<KeyValueStore>(File());
             holder->SetInt("held", 1);
             holder->Save();
             return std::shared_ptr<void>(holder);
         }},
        {"a write transaction of another connection",
         [&] {
             auto holder = std::make_shared<Database>(File());
             holder->Execute("CREATE TABLE IF NOT EXISTS other (x)");
             // The transaction is left open on purpose: the insert after it holds SQLite's write
             // lock for as long as holder lives.
             holder->EnsureTransaction();
             holder->Execute("INSERT INTO other VALUES (1)");
             return std::shared_ptr<void>(holder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            KeyValueStore store(File());
            store.SetInt("Level", 4);
        }
        LogCapture log;
        std::shared_ptr<void> holder = c.hold();
        try {
            KeyValueStore second(File());
            // FAIL returns from the test here, and holder is released on the way out.
            FAIL() << "a second store opened a file in use";
        } catch (const StoreUnavailableError& e) {
            EXPECT_EQ(e.GetReason(), StoreUnavailableError::Reason::InUse);
            EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_FALSE(fs::exists(WithSuffix(File(), ".corrupt-1")));
        // Releases the file. The store opened next succeeds and finds Level 4 unchanged by the
        // refused attempt.
        holder.reset();
        KeyValueStore store(File());
        EXPECT_EQ(store.GetInt("Level"), 4);
    }
}

TEST_F(KeyValueStoreTest, OtherTablesShareTheFileAndTheFrameTransaction) {
    {
        KeyValueStore store(File());
        Database& db = store.GetDatabase();
        db.Execute("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY, payload TEXT)");
        Statement insert = db.Prepare("INSERT INTO outbox (payload) VALUES (?1)");
        // Opens the frame's transaction before the first write, so the outbox row and the score
        // are committed together by EndFrame.
        db.EnsureTransaction();
        insert.Bind(1, "{\"event\": \"it's done\"}").Step();
        store.SetInt("score", 10);
        EXPECT_TRUE(db.InTransaction());
        store.EndFrame();
        EXPECT_FALSE(db.InTransaction());
        // Comes after the commit, so both rows are in the file when the table is cleared. The
        // outbox row must outlive it.
        store.DeleteAll();
    }
    KeyValueStore store(File());
    Database& db = store.GetDatabase();
    Statement select = db.Prepare("SELECT payload FROM outbox");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.ColumnText(0), "{\"event\": \"it's done\"}");
    // A second Step without a row shows that the payload was stored exactly once.
    EXPECT_FALSE(select.Step());
    EXPECT_FALSE(store.HasKey("score")) << "DeleteAll clears the store's own table only";

    // Both settings are read back through the store's own connection, since synchronous belongs to
    // the connection and is not kept in the file.
    Statement mode = db.Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.ColumnText(0), "wal");
    Statement sync = db.Prepare("PRAGMA synchronous");
    ASSERT_TRUE(sync.Step());
    EXPECT_EQ(sync.ColumnInt64(0), 2) << "synchronous=FULL";
}

TEST_F(KeyValueStoreTest, SqliteErrorsBecomeEngineErrorsWithSqlitesMessage) {
    KeyValueStore store(File());
    Database& db = store.GetDatabase();
    try {
        db.Prepare("SELECT * FROM no_such_table");
        FAIL() << "no error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("no such table: no_such_table"), std::string::npos) << e.what();
    }
    EXPECT_THROW(db.Execute("CREATE TABLE"), EngineError);
    // Only the first of two statements would run; that is refused rather than half done.
    EXPECT_THROW(db.Prepare("SELECT 1; DELETE FROM key_values"), EngineError);

    db.Execute("CREATE TABLE unique_names (name TEXT UNIQUE)");
    Statement insert = db.Prepare("INSERT INTO unique_names VALUES (?1)");
    insert.Bind(1, "a").Step();
    // In SQLite a reset keeps the bound values, so the next Step inserts "a" a second time and
    // breaks the UNIQUE rule.
    insert.Reset();
    EXPECT_THROW(insert.Step(), EngineError);
    // A failed statement can be rebound and run again.
    insert.Bind(1, "b");
    EXPECT_NO_THROW(insert.Step());

    // The errors above must not leave the connection or its transaction in a state that stops the
    // store from working.
    store.SetInt("still works", 1);
    EXPECT_EQ(store.GetInt("still works"), 1);
}

TEST_F(KeyValueStoreTest, ClosedStoreRefusesReadsAndWrites) {
    KeyValueStore store(File());
    // Prepared before Close and still in scope after it, so it outlives the connection that it was
    // made on.
    Statement pending = store.GetDatabase().Prepare("SELECT key FROM key_values");
    store.SetInt("a", 1);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    // Closing finalized the statement that outlives the connection; using it is an error, not a crash.
    EXPECT_FALSE(pending.IsValid());
    EXPECT_THROW(pending.Step(), EngineError);
    EXPECT_THROW(store.SetInt("b", 2), EngineError);
    EXPECT_THROW(store.GetInt("a"), EngineError);
    // Ending a frame and closing again do nothing on a closed store, unlike reads and writes,
    // which throw.
    EXPECT_NO_THROW(store.EndFrame());
    EXPECT_NO_THROW(store.Close());

    // The value set before Close must have been committed by it, as no EndFrame or Save came in
    // between.
    KeyValueStore reopened(File());
    EXPECT_EQ(reopened.GetInt("a"), 1);
}

} // namespace
} // namespace engine
