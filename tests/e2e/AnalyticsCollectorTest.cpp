#include "tests/e2e/GameProcess.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <thread>

namespace volleytest {
namespace {

using namespace std::chrono_literals;

// tools/collector.py as a process on a loopback port, storing into `store`: stopped (SIGKILL) and
// started again on the same port and file, it still drops repeats.
class Collector {
public:
    Collector(fs::path store, fs::path log) : store_(std::move(store)), log_(std::move(log)) {}
    ~Collector() { Stop(); }

    void Start(const std::vector<std::string>& faults = {}) {
        Stop();
        std::vector<std::string> all{
            "python3", fs::path(VOLLEY_SOURCE_CONTENT_DIR).parent_path() / "tools/collector.py",
            "--port",  std::to_string(port_),
            "--store", store_.string()};
        all.insert(all.end(), faults.begin(), faults.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start the collector");
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // "listening on http://127.0.0.1:PORT/reports", then one line per report; the rest goes to the log.
        std::string first;
        char c;
        while (::read(ends[0], &c, 1) == 1 && c != '\n')
            first += c;
        out_ = ends[0];
        const size_t colon = first.rfind(':');
        if (colon == std::string::npos)
            throw std::runtime_error("the collector did not start: " + first);
        port_ = std::stoi(first.substr(colon + 1));
        url_ = first.substr(first.find("http://"));
        // Drains what it prints, so a full pipe never holds it up.
        drain_ = std::thread([fd = out_] {
            char buffer[4096];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        });
    }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (drain_.joinable())
            drain_.join();
        if (out_ >= 0)
            ::close(out_);
        out_ = -1;
    }

    const std::string& Url() const { return url_; }

    // What it stored, in the order it stored it.
    std::vector<nlohmann::json> Stored() const {
        std::vector<nlohmann::json> reports;
        std::ifstream in(store_);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                reports.push_back(nlohmann::json::parse(line));
        return reports;
    }

private:
    fs::path store_;
    fs::path log_;
    int port_ = 0;
    std::string url_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::thread drain_;
};

struct Row {
    int64_t sequence;
    std::string state;
};

// The outbox as --analytics prints it.
std::vector<Row> OutboxRows(const fs::path& dataDir, const fs::path& log) {
    const Exit exit = RunGame({"--headless", "--analytics", "--data-dir", dataDir.string()}, log);
    std::vector<Row> rows;
    std::istringstream lines(exit.out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json row = nlohmann::json::parse(line);
        rows.push_back({row.at("sequence").get<int64_t>(), row.at("state").get<std::string>()});
    }
    return rows;
}

struct CollectorRun : ::testing::Test {
    fs::path dir = FreshDataDir("volley-collector-" +
                                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::path dataDir = dir / "data";
    fs::path gameLog = dir / "game.log";
    Collector collector{dir / "stored.jsonl", dir / "collector.log"};
    fs::path content = dir / "content";

    CollectorRun() {
        // Short waits between tries, so an outage of a second is over in a second.
        fs::create_directories(content);
        // The project settings are read from the first folder alone.
        fs::copy_file(fs::path(VOLLEY_SOURCE_CONTENT_DIR) / "settings.json", content / "settings.json");
        std::ofstream(content / "analytics.json")
            << R"({"RetryFirstSeconds": 0.1, "RetryMaxSeconds": 0.5, "QuitWaitSeconds": 5})";
    }
    ~CollectorRun() override {
        collector.Stop();
        if (!HasFailure())
            fs::remove_all(dir);
    }

    std::vector<std::string> Args(const std::string& url, std::vector<std::string> more) const {
        std::vector<std::string> args{
            "--headless",
            "--data-dir",
            dataDir.string(),
            "--content-dir",
            content.string(),
            "--content-dir",
            VOLLEY_SOURCE_CONTENT_DIR,
            "--content-dir",
            (fs::path(VOLLEY_SOURCE_CONTENT_DIR).parent_path() / "framework-content").string(),
            "--analytics-endpoint",
            url};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    Exit Play(int levels, std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--autoplay", "--levels", std::to_string(levels)});
        return RunGame(Args(collector.Url(), more), gameLog);
    }
    std::string Log() const {
        std::ifstream in(gameLog);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every stored report is one of the outbox's, each once, in sequence order, all from one install.
    void ExpectEachStoredOnceInOrder(const std::vector<nlohmann::json>& stored, size_t count) {
        ASSERT_EQ(stored.size(), count);
        std::set<std::string> installs;
        for (size_t i = 0; i < stored.size(); ++i) {
            installs.insert(stored[i].at("install").get<std::string>());
            EXPECT_EQ(stored[i].at("sequence").get<int64_t>(), int64_t(i + 1)) << stored[i].dump();
        }
        EXPECT_EQ(installs.size(), 1u);
    }
};

TEST_F(CollectorRun, ARunsReportsArriveOnceEachInOrderAndTheOutboxSaysSent) {
    collector.Start();
    const Exit run = Play(3);
    ASSERT_TRUE(run.Succeeded()) << run.out << Log();
    const std::vector<nlohmann::json> stored = collector.Stored();
    ExpectEachStoredOnceInOrder(stored, 6);
    EXPECT_EQ(stored[0].at("report"), "GameStarted");
    EXPECT_EQ(stored[0].at("level"), "1");
    EXPECT_EQ(stored[1].at("report"), "GameFinished");
    EXPECT_EQ(stored[1].at("levelComplete"), true);
    EXPECT_EQ(stored[0].at("install").get<std::string>().size(), 32u);
    for (const Row& row : OutboxRows(dataDir, gameLog))
        EXPECT_EQ(row.state, "sent") << row.sequence;
}

TEST_F(CollectorRun, WithTheCollectorDownNothingIsLostAndOnceItIsUpEverythingArrivesOnce) {
    // Down for a whole run: nothing reaches it, the reports wait.
    collector.Start();
    const std::string url = collector.Url();
    collector.Stop();
    const Exit down = RunGame(Args(url, {"--autoplay", "--levels", "2"}), gameLog);
    ASSERT_TRUE(down.Succeeded()) << down.out << Log();
    EXPECT_NE(Log().find("cannot reach the collector"), std::string::npos) << Log();
    const std::vector<Row> waiting = OutboxRows(dataDir, gameLog);
    ASSERT_EQ(waiting.size(), 4u);
    for (const Row& row : waiting)
        EXPECT_EQ(row.state, "unsent");
    // Failing with 503 for a few batches, then up: the next run delivers the old and the new.
    collector.Start({"--fail", "3"});
    const Exit up = Play(3);
    ASSERT_TRUE(up.Succeeded()) << up.out << Log();
    ExpectEachStoredOnceInOrder(collector.Stored(), 10);
}

TEST_F(CollectorRun, A429IsRetriedNoSoonerThanItsRetryAfter) {
    // Long enough a run for the wait to pass in it.
    collector.Start({"--throttle", "1", "--retry-after", "1"});
    const Exit run = Play(5);
    ASSERT_TRUE(run.Succeeded()) << run.out << Log();
    ExpectEachStoredOnceInOrder(collector.Stored(), 10);
    // The collector's own record of its answers ("answer TIME STATUS"): the 429, then the next try at
    // least 1 s later, though the backoff alone would have tried again after 0.1 s.
    collector.Stop();
    std::ifstream in(dir / "collector.log");
    std::vector<std::pair<double, int>> answers;
    for (std::string word; in >> word;)
        if (word == "answer") {
            std::pair<double, int> answer;
            in >> answer.first >> answer.second;
            answers.push_back(answer);
        }
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers[0].second, 429);
    EXPECT_EQ(answers[1].second, 200);
    EXPECT_GE(answers[1].first - answers[0].first, 0.95);
}

TEST_F(CollectorRun, ARefusedBatchIsSetAsideWithOneWarningAndTheRestArrive) {
    collector.Start({"--reject", "3"});
    const Exit run = Play(3);
    ASSERT_TRUE(run.Succeeded()) << run.out << Log();
    const std::vector<Row> rows = OutboxRows(dataDir, gameLog);
    ASSERT_EQ(rows.size(), 6u);
    std::set<int64_t> rejected, sent;
    for (const Row& row : rows)
        (row.state == "rejected" ? rejected : sent).insert(row.sequence);
    EXPECT_TRUE(rejected.count(3)) << "the batch with report 3";
    EXPECT_EQ(rejected.size() + sent.size(), 6u) << "nothing left unsent";
    std::set<int64_t> arrived;
    for (const nlohmann::json& report : collector.Stored())
        arrived.insert(report.at("sequence").get<int64_t>());
    EXPECT_EQ(arrived, sent);
    const std::string log = Log();
    size_t warnings = 0;
    for (size_t at = log.find("refused the reports"); at != std::string::npos;
         at = log.find("refused the reports", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << log;
}

// A whole 13-level bot run while the collector is killed (SIGKILL, often in the middle of a slowed
// POST) and started again, again and again: every report arrives, each once.
TEST_F(CollectorRun, ThirteenLevelsDeliver26ReportsExactlyOnceThroughCollectorKills) {
    collector.Start({"--delay", "0.05"});
    std::atomic<bool> done{false};
    std::thread outages([&] {
        std::mt19937 random(7);
        for (int i = 0; i < 6 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 400));
            collector.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 300));
            collector.Start({"--delay", "0.05"});
        }
    });
    const Exit run = Play(13, {"--skill", "expert"});
    done = true;
    outages.join();
    ASSERT_TRUE(run.Succeeded()) << run.out << Log();
    ASSERT_EQ(PlayedLevels(run.out).size(), 13u);
    ExpectEachStoredOnceInOrder(collector.Stored(), 26);
}

// The game killed with SIGKILL again and again while batches are in flight (the collector answers each
// after a short delay), as the kill-safety test kills it: every report the outbox ever held arrives, and
// the only repeats are resends of batches whose answer the kill cut off, which the collector drops.
// VOLLEY_DELIVERY_KILLS sets how many kills (30 unless told), VOLLEY_KILL_SEED the seed.
TEST_F(CollectorRun, KillsDuringPostsLoseNoReportAndRepeatsAreDropped) {
    const char* killsText = std::getenv("VOLLEY_DELIVERY_KILLS");
    const int kills = killsText ? std::atoi(killsText) : 30;
    const char* seedText = std::getenv("VOLLEY_KILL_SEED");
    const unsigned seed = seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : 20261225u;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> frames(1, 2400);
    collector.Start({"--delay", "0.02"});
    for (int kill = 0; kill < kills; ++kill) {
        const int frame = frames(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill + 1) + " after frame " +
                     std::to_string(frame));
        const Exit exit = Play(1000, {"--kill-at-frame", std::to_string(frame)});
        ASSERT_TRUE(exit.Killed()) << exit.out << Log();
    }
    // A last run that quits normally sends what the kills left unsent.
    const Exit last = Play(1);
    ASSERT_TRUE(last.Succeeded()) << last.out << Log();
    const std::vector<Row> rows = OutboxRows(dataDir, gameLog);
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows)
        EXPECT_EQ(row.state, "sent") << row.sequence;
    const std::vector<nlohmann::json> stored = collector.Stored();
    ExpectEachStoredOnceInOrder(stored, size_t(rows.back().sequence));
    std::printf("%d kills, %zu reports delivered once each\n", kills, stored.size());
}

} // namespace
} // namespace volleytest
