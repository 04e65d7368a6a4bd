#include "engine/core/Database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace volleytest {
namespace {

namespace fs = std::filesystem;

struct Exit {
    int status = 0;
    std::string out;
    bool Killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool Succeeded() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs the real game with `args`, its output read through a pipe and its log kept in `log`.
Exit RunGame(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all{VOLLEY_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    Exit exit;
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error(std::string("cannot start ") + argv[0]);
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        exit.out.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    ::waitpid(pid, &exit.status, 0);
    return exit;
}

// The level numbers of the bot's result lines ("level 3  ...").
std::vector<int> PlayedLevels(const std::string& out) {
    std::vector<int> levels;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("level ", 0) == 0)
            levels.push_back(std::stoi(line.substr(6)));
    return levels;
}

struct Report {
    int64_t sequence = 0;
    std::string kind;
    std::string content;
    bool operator==(const Report&) const = default;
};

// What the player would lose: the progress keys and the analytics outbox, read without changing the file.
struct Stored {
    std::string integrity;
    int level = 1;
    int best = 0;
    int coins = 0;
    std::vector<Report> outbox;
};

Stored ReadStore(const fs::path& file) {
    Stored stored;
    engine::Database db(file, engine::OpenMode::ReadOnly);
    engine::Statement check = db.Prepare("PRAGMA integrity_check");
    while (check.Step())
        stored.integrity += check.ColumnText(0);
    const std::map<std::string, int*> keys{{"Level", &stored.level}, {"BestScore", &stored.best}, {"Coins", &stored.coins}};
    engine::Statement values = db.Prepare("SELECT key, value FROM key_values");
    while (values.Step())
        if (auto key = keys.find(values.ColumnText(0)); key != keys.end())
            *key->second = int(values.ColumnInt64(1));
    if (db.Prepare("SELECT 1 FROM sqlite_schema WHERE name = 'analytics_outbox'").Step()) {
        engine::Statement rows = db.Prepare("SELECT sequence, report, content FROM analytics_outbox ORDER BY sequence");
        while (rows.Step())
            stored.outbox.push_back({rows.ColumnInt64(0), rows.ColumnText(1), rows.ColumnText(2)});
    }
    return stored;
}

int ReportedLevel(const Report& report) {
    return std::stoi(nlohmann::json::parse(report.content).at("level").get<std::string>());
}

bool ReportsAWin(const Report& report) {
    return report.kind == "GameFinished" && nlohmann::json::parse(report.content).value("levelComplete", false);
}

// The real game, headless under the bot, killed with SIGKILL after a random frame again and again on one
// data directory. After every kill the store must be sound and hold everything it held before: the file
// passes SQLite's integrity check, the progress never goes back, the outbox only grows, each run reports
// each won level once, and the next run goes on from the stored level. VOLLEY_KILL_SEED repeats a run.
TEST(KillSafetyTest, KillsAtRandomFramesNeverLoseOrDamageTheStore) {
    constexpr int kKills = 30;
    // Spans a few levels, so kills land while aiming, in flight, on the result screens and between levels.
    constexpr int kLongestRun = 2400;
    const char* seedText = std::getenv("VOLLEY_KILL_SEED");
    const unsigned seed = seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : 20261225u;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> frames(1, kLongestRun);

    const fs::path dataDir = fs::temp_directory_path() / ("volley-kills-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    const fs::path file = dataDir / "volley.db";
    const fs::path log = dataDir / "stderr.log";

    Stored before;
    int levelsPlayed = 0;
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
            EXPECT_EQ(played.front(), before.level) << "a restart goes on from the stored level";
        }

        const Stored after = ReadStore(file);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_GE(after.level, before.level);
        EXPECT_GE(after.best, before.best);
        EXPECT_GE(after.coins, before.coins);
        ASSERT_GE(after.outbox.size(), before.outbox.size());
        EXPECT_TRUE(std::equal(before.outbox.begin(), before.outbox.end(), after.outbox.begin()))
            << "the outbox keeps every report it held";
        std::map<int, int> wins;
        for (size_t i = before.outbox.size(); i < after.outbox.size(); ++i) {
            const Report& report = after.outbox[i];
            if (i > 0) {
                EXPECT_GT(report.sequence, after.outbox[i - 1].sequence);
            }
            EXPECT_GE(ReportedLevel(report), before.level) << report.content;
            if (ReportsAWin(report)) {
                EXPECT_EQ(++wins[ReportedLevel(report)], 1) << "a run reports each won level once";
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
    EXPECT_EQ(played.front(), before.level);
    EXPECT_EQ(ReadStore(file).integrity, "ok");
    if (!HasFailure())
        fs::remove_all(dataDir);
}

} // namespace
} // namespace volleytest
