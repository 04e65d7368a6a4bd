#pragma once

#include "engine/core/Database.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The real game as a process, and its store as the next run finds it: what the e2e tests that stop
// the game from outside share.
namespace volleytest {

namespace fs = std::filesystem;

struct Exit {
    int status = 0;
    std::string out;
    bool timedOut = false; // killed by the test for running past its time
    bool Killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool Succeeded() const { return ExitedWith(0); }
    bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// The real game running beside the test, its output read through a pipe line by line as it comes and
// its log kept in `log`. Killed if still running when it goes.
class RunningGame {
public:
    RunningGame(const std::vector<std::string>& args, const fs::path& log) {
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
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        out_ = pipeEnds[0];
        if (spawned != 0) {
            ::close(out_);
            throw std::runtime_error(std::string("cannot start ") + argv[0]);
        }
    }
    ~RunningGame() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // The next line the game prints; nothing once it closed its output.
    std::optional<std::string> ReadLine() {
        for (;;) {
            if (const size_t end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            if (!ReadMore(-1))
                return std::nullopt;
        }
    }

    // Reads the rest of the output and waits for the end. A game still running after `seconds` (0: no
    // limit) is killed, and the exit says so.
    Exit Wait(int seconds = 0) {
        Exit exit;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            int wait = -1;
            if (seconds > 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                wait = int(std::max<int64_t>(0, left.count()));
            }
            if (!ReadMore(wait))
                break;
            if (seconds > 0 && std::chrono::steady_clock::now() >= deadline && !exit.timedOut) {
                exit.timedOut = true;
                ::kill(pid_, SIGKILL);
            }
        }
        ::waitpid(pid_, &exit.status, 0);
        pid_ = -1;
        exit.out = std::move(read_);
        return exit;
    }

private:
    // False at the end of the output; a wait that runs out (milliseconds, -1: none) is not the end.
    bool ReadMore(int milliseconds) {
        pollfd ready{out_, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) == 0)
            return true;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending_.append(buffer, size_t(n));
        read_.append(buffer, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_; // read but not yet returned by ReadLine
    std::string read_;    // everything read
};

// Runs the real game with `args` to its end.
inline Exit RunGame(const std::vector<std::string>& args, const fs::path& log) {
    return RunningGame(args, log).Wait();
}

// The level numbers of the bot's result lines ("level 3  ...").
inline std::vector<int> PlayedLevels(const std::string& out) {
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
    int advancePending = 0; // the won level whose advance a kill cut off; 0: none
    int best = 0;
    int coins = 0;
    std::vector<Report> outbox;

    // Where the next run starts: the stored level, or the one after it when its win's advance is pending.
    int NextLevel() const { return advancePending == level ? level + 1 : level; }
};

// An empty data directory of this process's own for a series of runs.
inline fs::path FreshDataDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline Stored ReadStore(const fs::path& file) {
    Stored stored;
    engine::Database db(file, engine::OpenMode::ReadOnly);
    engine::Statement check = db.Prepare("PRAGMA integrity_check");
    while (check.Step())
        stored.integrity += check.ColumnText(0);
    const std::map<std::string, int*> keys{{"Level", &stored.level},
                                           {"LevelAdvancePending", &stored.advancePending},
                                           {"BestScore", &stored.best},
                                           {"Coins", &stored.coins}};
    engine::Statement values = db.Prepare("SELECT key, value FROM key_values");
    while (values.Step())
        if (auto key = keys.find(values.ColumnText(0)); key != keys.end())
            *key->second = int(values.ColumnInt64(1));
    if (db.Prepare("SELECT 1 FROM sqlite_schema WHERE name = 'analytics_outbox'").Step()) {
        engine::Statement rows =
            db.Prepare("SELECT sequence, report, content FROM analytics_outbox ORDER BY sequence");
        while (rows.Step())
            stored.outbox.push_back({rows.ColumnInt64(0), rows.ColumnText(1), rows.ColumnText(2)});
    }
    return stored;
}

inline int ReportedLevel(const Report& report) {
    return std::stoi(nlohmann::json::parse(report.content).at("level").get<std::string>());
}

inline bool ReportsAWin(const Report& report) {
    return report.kind == "GameFinished" &&
           nlohmann::json::parse(report.content).value("levelComplete", false);
}

} // namespace volleytest
