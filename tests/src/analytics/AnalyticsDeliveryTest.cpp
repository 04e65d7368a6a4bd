/*
 * Checks that analytics reports written to the outbox leave in ordered batches, and that each
 * answer settles, retries or refuses a batch as it should. Most tests swap the HTTP client for a
 * scripted one and the clock for a plain number, then step the world's frames so that sending,
 * answering and committing happen at chosen moments. Outcomes are read from two sides: the
 * requests the script recorded, and the state column of the outbox rows. The remaining tests work
 * on the batch, the outbox and the settings directly, or run the real client against a loopback
 * server.
 */
#include "src/analytics/AnalyticsDelivery.h"

#include "engine/core/Database.h"
#include "engine/core/Errors.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/TestWorld.h"
#include "src/analytics/Analytics.h"
#include "src/analytics/AnalyticsBatch.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "src/analytics/RetrySchedule.h"
#include "tests/support/LoopbackServer.h"

#include <deque>
#include <gtest/gtest.h>

using namespace arcade;

namespace {

// A client that answers from a script, one answer a request, when the test says so.
struct ScriptedClient : HttpClient {
    // Held by shared pointer because the client itself is moved into the delivery service: a test
    // keeps this half to queue answers and read requests, whatever becomes of the client.
    struct Shared {
        std::vector<HttpRequest> sent;
        std::deque<HttpResult> answers; // the next requests' answers; none left: the request hangs
        bool answerNow = true;          // false: a request stays in flight until answerNow
        std::vector<HttpRequest> beacons;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    // Refuses a second request while one is in flight, and records only those it accepts, so the
    // size of `sent` counts accepted requests.
    bool Send(HttpRequest request) override {
        if (InFlight())
            return false;
        shared->sent.push_back(std::move(request));
        inFlight = true;
        return true;
    }
    bool InFlight() const override { return inFlight; }
    // The answer leaves the queue only when it is taken, and taking it ends the flight, so the
    // next Send is accepted. With answerNow false or the queue empty, the request simply stays in
    // flight.
    std::optional<HttpResult> TakeResult() override {
        if (!inFlight || !shared->answerNow || shared->answers.empty())
            return std::nullopt;
        HttpResult result = shared->answers.front();
        shared->answers.pop_front();
        inFlight = false;
        return result;
    }
    // Never really waits: it says at once whether TakeResult would yield an answer, so a quit in
    // these tests costs no real time here.
    bool WaitForResult(std::chrono::milliseconds) override {
        return inFlight && shared->answerNow && !shared->answers.empty();
    }
    // Beacons go to their own list and leave inFlight alone, so one can be sent while an ordinary
    // request is still unanswered.
    bool SendWhileLeaving(const HttpRequest& request) override {
        shared->beacons.push_back(request);
        return true;
    }
    bool inFlight = false;
};

// A status of 0 stands for a request that got no HTTP answer, and only then is the error text
// filled in.
HttpResult Status(int status, std::optional<double> retryAfter = std::nullopt) {
    HttpResult result;
    result.status = status;
    result.retryAfterSeconds = retryAfter;
    if (status == 0)
        result.error = "Connection refused";
    return result;
}

// Reads the body as one JSON object a line. A line that is not JSON, or has no sequence, throws
// and so fails the test; an empty body gives an empty list.
std::vector<int64_t> Sequences(const HttpRequest& request) {
    std::vector<int64_t> sequences;
    std::istringstream lines(request.body);
    for (std::string line; std::getline(lines, line);)
        sequences.push_back(nlohmann::json::parse(line).at("sequence").get<int64_t>());
    return sequences;
}

// Reads through an outbox of its own over the world's database, so it sees the rows themselves and
// not what the delivery service remembers of them.
std::vector<std::string> States(TestWorld& world) {
    std::vector<std::string> states;
    for (const AnalyticsReport& report : AnalyticsOutbox(world.Store().GetDatabase()).ReadAll())
        states.push_back(report.state);
    return states;
}

// The clock moves only when a test adds to `now`; stepping frames does not advance it, so retry
// waits can be probed to a hundredth of a second.
struct DeliveryFixture : ::testing::Test {
    TestWorld world;
    ScriptedClient* client = nullptr;
    std::shared_ptr<ScriptedClient::Shared> script;
    double now = 1000.0;

    void Start(AnalyticsSettings settings = {}) {
        if (settings.Endpoint.empty())
            settings.Endpoint = "http://127.0.0.1:9/reports?key=secret";
        // The script has to be picked up before the move, since `made` is null afterwards. The
        // clock lambda reads `now` through `this` at each call, so later changes to it are seen.
        auto made = std::make_unique<ScriptedClient>();
        client = made.get();
        script = made->shared;
        world.Service<AnalyticsDelivery>().Start(settings, std::move(made), [this] { return now; });
    }
    AnalyticsDelivery& Delivery() { return world.Service<AnalyticsDelivery>(); }
    void Report(int count) {
        for (int i = 0; i < count; ++i)
            Analytics::ReportGameStarted(std::to_string(i + 1));
    }
};

// Seven reports leave as 2, 3 and 2: the first two go alone because the others are made while that
// batch is held in flight, then the limit of 3 splits the remaining five. The 204 settles its
// batch just as a 200 does.
TEST_F(DeliveryFixture, CommittedReportsGoInOrderInBoundedBatchesEachWithTheInstallAndItsSequence) {
    AnalyticsSettings settings;
    settings.BatchReports = 3;
    Start(settings);
    Report(2);
    EXPECT_TRUE(script->sent.empty()) << "nothing leaves before the frame that made it commits";
    script->answerNow = false;
    world.Step(1);
    ASSERT_EQ(script->sent.size(), 1u);
    Report(5);
    world.Step(3);
    EXPECT_EQ(script->sent.size(), 1u) << "one batch at a time";
    script->answerNow = true;
    script->answers = {Status(200), Status(200), Status(204)};
    world.Step(4);

    ASSERT_EQ(script->sent.size(), 3u);
    EXPECT_EQ(Sequences(script->sent[0]), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(Sequences(script->sent[1]), (std::vector<int64_t>{3, 4, 5}));
    EXPECT_EQ(Sequences(script->sent[2]), (std::vector<int64_t>{6, 7}));
    const std::string install = world.Store().GetString(Analytics::INSTALL_ID_KEY);
    EXPECT_EQ(install.size(), 32u);
    const nlohmann::json first =
        nlohmann::json::parse(script->sent[0].body.substr(0, script->sent[0].body.find('\n')));
    // A parsed nlohmann::json object keeps its keys sorted, so this says that no key in the line
    // sorts before "install", not where it stood in the text.
    EXPECT_EQ(first.begin().key(), "install");
    EXPECT_EQ(first.at("install"), install);
    EXPECT_EQ(first.at("report"), "GameStarted");
    EXPECT_EQ(script->sent[0].contentType, "application/x-ndjson");
    EXPECT_EQ(script->sent[0].url, "http://127.0.0.1:9/reports?key=secret");
    EXPECT_EQ(States(world), std::vector<std::string>(7, "sent"));
}

TEST_F(DeliveryFixture, ABatchStopsBeforeTheLineThatWouldTakeItPastTheByteLimitButAHugeReportGoesAlone) {
    std::vector<AnalyticsReport> reports(4);
    for (int i = 0; i < 4; ++i) {
        reports[size_t(i)].sequence = i + 1;
        reports[size_t(i)].content = {{"level", std::string(i == 2 ? 500 : 10, 'x')}};
    }
    // One more byte for the newline that ends each line. Reports 1 and 2 differ only in a
    // one-digit sequence, so their lines are equally long.
    const size_t line = AnalyticsBatch::Line(reports[0], "id").size() + 1;
    // The limit has room for two lines and 5 bytes over, so the 500-character third report is left
    // out, although the count limit of 50 is far off.
    const AnalyticsBatch two = AnalyticsBatch::Of(reports, "id", 50, 2 * line + 5);
    EXPECT_EQ(two.sequences, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(two.body.size(), 2 * line);
    // Report 3 alone is past 100 bytes, yet it is taken, as it could otherwise never leave and
    // would hold up those behind it. Report 4 waits for the next batch.
    const AnalyticsBatch huge = AnalyticsBatch::Of({reports[2], reports[3]}, "id", 50, 100);
    EXPECT_EQ(huge.sequences, (std::vector<int64_t>{3}));
}

// What each answer does to the batch, and when the next try comes.
TEST_F(DeliveryFixture, EachAnswerSettlesTheBatchOrRetriesItAfterTheRightWait) {
    AnalyticsSettings settings;
    settings.BatchReports = 1;
    settings.RetryFirstSeconds = 2;
    settings.RetryMaxSeconds = 8;
    Start(settings);
    Report(3);
    LogCapture log;

    // 503, no answer at all, 408: the same batch again after capped, jittered, doubling waits.
    script->answers = {Status(503), Status(0), Status(408), Status(500), Status(429, 30.0)};
    // Two frames let a request go out and its answer be taken up, so the failure is counted and
    // the next wait begins before the clock moves.
    world.Step(2);
    ASSERT_EQ(script->sent.size(), 1u);
    EXPECT_EQ(Delivery().FailuresInARow(), 1);
    // Doubling from 2 gives 2, 4, 8, 16, and the maximum of 8 caps the last.
    const double waits[] = {2, 4, 8, 8}; // before jitter: [d/2, d]
    for (const double wait : waits) {
        const size_t before = script->sent.size();
        // Jitter may put the retry anywhere from d/2 to d, so only the two ends can be tested: for
        // d = 4 nothing may go after 1.99 seconds, and the request must have gone after 4.01.
        now += wait / 2 - 0.01;
        world.Step(2);
        EXPECT_EQ(script->sent.size(), before) << "too early after a wait of at most " << wait;
        now += wait / 2 + 0.02;
        world.Step(2);
        EXPECT_EQ(script->sent.size(), before + 1) << "late after a wait of " << wait;
    }
    // The 429's Retry-After is waited exactly, whatever the backoff says.
    now += 29.9;
    world.Step(2);
    EXPECT_EQ(script->sent.size(), 5u);
    // This brings the wait to 30.1 seconds, just past the 30 asked for; a backoff capped at 8
    // would have sent long before the check at 29.9.
    now += 0.2;
    // The sixth request carries report 1 once more and is refused for good by the 400; reports 2
    // and 3 then follow in batches of their own, making eight requests.
    script->answers = {Status(400), Status(200), Status(200)};
    world.Step(6);
    ASSERT_EQ(script->sent.size(), 8u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Sequences(script->sent[i]), std::vector<int64_t>{1})
            << "the same batch until it is settled";
    EXPECT_EQ(Sequences(script->sent[6]), std::vector<int64_t>{2})
        << "a refused batch no longer blocks the rest";
    EXPECT_EQ(States(world), (std::vector<std::string>{"rejected", "sent", "sent"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << "one for the outage, one for the refusal";
    EXPECT_TRUE(log.Contains("refused the reports 1 with HTTP 400"));
    EXPECT_FALSE(log.Contains("secret")) << "the address's query stays out of the log";
    EXPECT_EQ(Delivery().FailuresInARow(), 0);
}

TEST_F(DeliveryFixture, AQuitWaitsForTheBatchInFlightAndCommitsItsAnswer) {
    Start();
    Report(2);
    script->answerNow = false;
    world.Step(1);
    ASSERT_TRUE(Delivery().InFlight());
    script->answerNow = true;
    script->answers = {Status(200)};
    // No frame is stepped between the answer becoming ready and the quit, so the quit itself has
    // to collect it and write the result.
    world.Quit();
    // Opens the store's file afresh, so the states read are those that were saved, not those held
    // by the world that quit.
    KeyValueStore store(world.StorePath());
    std::vector<std::string> states;
    for (const AnalyticsReport& report : AnalyticsOutbox(store.GetDatabase()).ReadAll())
        states.push_back(report.state);
    EXPECT_EQ(states, (std::vector<std::string>{"sent", "sent"}));
}

TEST_F(DeliveryFixture, WithSharingOffNothingIsKeptOrSent) {
    Start();
    Report(2);
    Analytics::SetSharing(false);
    world.Step(3);
    Report(1);
    world.Step(3);
    EXPECT_TRUE(script->sent.empty());
    EXPECT_TRUE(States(world).empty());
    Analytics::SetSharing(true);
    Report(1);
    script->answers = {Status(200)};
    world.Step(2);
    ASSERT_EQ(script->sent.size(), 1u);
    // Reports 1 and 2 used up their numbers although they were dropped, and numbers are not
    // reused. Had the report made while off been stored, it would have taken 3 and this one 4.
    EXPECT_EQ(Sequences(script->sent[0]), std::vector<int64_t>{3})
        << "the report made while off was never kept";
}

TEST_F(DeliveryFixture, ThePageGoingAwaySendsTheOldestUnsentBatchByBeaconAndKeepsItUnsent) {
    AnalyticsSettings settings;
    settings.BatchReports = 2;
    Start(settings);
    Report(3);
    script->answerNow = false;
    world.Step(1);
    ASSERT_TRUE(Delivery().InFlight());
    // The beacon repeats batch 1 and 2 rather than moving on to report 3, so a receiver may get
    // the same sequence twice if the request in flight arrives as well.
    Delivery().SendWhileLeaving(world);
    ASSERT_EQ(script->beacons.size(), 1u);
    EXPECT_EQ(Sequences(script->beacons[0]), (std::vector<int64_t>{1, 2}))
        << "the batch in flight may die with the page";
    EXPECT_EQ(States(world), std::vector<std::string>(3, "unsent"))
        << "a beacon has no answer to settle them";
}

// An outbox written before rows had a state: every row is kept, unsent, and delivered.
TEST(AnalyticsOutboxMigration, AnOlderFilesRowsAllArriveAndNoneIsLost) {
    TestWorld world;
    {
        Database& db = world.Store().GetDatabase();
        db.EnsureTransaction();
        // The older layout is built by hand, without a state column, so that the outbox finds an
        // existing table instead of creating its own.
        db.Execute("CREATE TABLE analytics_outbox (sequence INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "time TEXT NOT NULL, report TEXT NOT NULL, content TEXT NOT NULL)");
        for (int i = 0; i < 3; ++i)
            db.Execute("INSERT INTO analytics_outbox (time, report, content) VALUES "
                       "('2025-05-01T00:00:00.000Z', 'GameStarted', '{\"level\":\"1\"}')");
        world.Store().Save();
    }
    EXPECT_EQ(AnalyticsOutbox(world.Store().GetDatabase()).ReadUnsent(10).size(), 3u)
        << "readable before it migrates";
    auto made = std::make_unique<ScriptedClient>();
    auto script = made->shared;
    script->answers = {Status(200)};
    AnalyticsSettings settings;
    settings.Endpoint = "https://collector.example.com/v1";
    world.Service<AnalyticsDelivery>().Start(settings, std::move(made));
    world.Step(2);
    ASSERT_EQ(script->sent.size(), 1u);
    EXPECT_EQ(Sequences(script->sent[0]), (std::vector<int64_t>{1, 2, 3}));
    // The new row gets 4, so numbering goes on after the three old rows instead of starting again.
    EXPECT_EQ(AnalyticsOutbox(world.Store().GetDatabase()).Append("GameStarted", {{"level", "2"}}, {}), 4);
    EXPECT_EQ(States(world), (std::vector<std::string>{"sent", "sent", "sent", "unsent"}));
}

TEST(AnalyticsOutboxRetention, SettledRowsGoByAgeAndCountAndUnsentRowsNeverDo) {
    TestWorld world;
    Database& db = world.Store().GetDatabase();
    AnalyticsOutbox outbox(db);
    using std::chrono::hours;
    // A fixed day, 20000 days after the clock's epoch, keeps the ages below independent of when
    // the test runs.
    const std::chrono::system_clock::time_point day0{hours(24 * 20000)};
    for (int i = 0; i < 6; ++i)
        outbox.Append("GameStarted", {{"level", "1"}}, day0);
    outbox.MarkSent({1, 2}, day0);                  // old
    outbox.MarkRejected({3}, day0 + hours(24 * 9)); // recent
    outbox.MarkSent({4, 5}, day0 + hours(24 * 10));
    // The cutoff is day 3 and at most 2 settled rows may stay. Rows 1 and 2, settled on day 0, are
    // too old; row 3, settled on day 9, is recent enough but exceeds the count beside 4 and 5. Row
    // 6 is as old as the first, but unsent, so it stays.
    outbox.RemoveSettled(day0 + hours(24 * 3), 2);
    std::vector<int64_t> left;
    for (const AnalyticsReport& report : outbox.ReadAll())
        left.push_back(report.sequence);
    EXPECT_EQ(left, (std::vector<int64_t>{4, 5, 6}));
}

// The real client's worker thread beside the frame loop: what the ThreadSanitizer run watches.
TEST(AnalyticsDeliveryOverHttp, ReportsReachALoopbackServerWhileFramesGoOnAndAQuitWaitsOnlySoLong) {
    using namespace std::chrono_literals;
    volleytest::LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                                      20ms);
    TestWorld world;
    AnalyticsSettings settings;
    settings.Endpoint = server.Url();
    settings.BatchReports = 2;
    settings.QuitWaitSeconds = 0.05f;
    world.Service<AnalyticsDelivery>().Start(settings, HttpClient::Create());
    for (int i = 0; i < 5; ++i)
        Analytics::ReportGameStarted(std::to_string(i + 1));
    const std::vector<std::string> allSent(5, "sent");
    // Real threads and real time are at work here, so frames are stepped until all rows are sent;
    // the 20 seconds only keep a failure from hanging the run.
    for (const auto deadline = std::chrono::steady_clock::now() + 20s;
         States(world) != allSent && std::chrono::steady_clock::now() < deadline;) {
        world.Step(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(States(world), allSent);
    const std::string received = server.Received();
    size_t posts = 0;
    for (size_t at = received.find("POST /reports"); at != std::string::npos;
         at = received.find("POST /reports", at + 1))
        ++posts;
    EXPECT_EQ(posts, 3u) << "batches of 2, 2 and 1";

    // Sixth report in flight at the quit, to a server that answers late: the quit gives up after its
    // wait and the report stays unsent for the next run.
    volleytest::LoopbackServer slow("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 1500ms);
    // The same service is started again with a new client and the slow server. Its 1500 ms delay
    // is far beyond the 0.05 seconds the quit may wait, so the answer cannot arrive in time.
    settings.Endpoint = slow.Url();
    world.Service<AnalyticsDelivery>().Start(settings, HttpClient::Create());
    Analytics::ReportGameStarted("6");
    world.Step(1);
    ASSERT_TRUE(world.Service<AnalyticsDelivery>().InFlight());
    world.Quit();
    KeyValueStore store(world.StorePath());
    const std::vector<AnalyticsReport> rows = AnalyticsOutbox(store.GetDatabase()).ReadAll();
    // Has to stop the test on a mismatch, because back() on an empty vector is undefined.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.back().state, "unsent");
}

} // namespace

namespace {

// Each case spoils one field of settings that are otherwise good, so the field named by the error
// can only come from that change.
TEST(AnalyticsSettingsTest, AnAddressThatMayNotReceiveReportsOrALimitBelowOneIsAContentError) {
    const struct {
        const char* field;
        void (*spoil)(AnalyticsSettings&);
    } cases[] = {
        {"Endpoint", [](AnalyticsSettings& s) { s.Endpoint = "http://collector.example.com/reports"; }},
        {"Endpoint", [](AnalyticsSettings& s) { s.Endpoint = "file:///tmp/reports"; }},
        {"BatchReports", [](AnalyticsSettings& s) { s.BatchReports = 0; }},
        {"BatchBytes", [](AnalyticsSettings& s) { s.BatchBytes = -1; }},
        {"RetryMaxSeconds", [](AnalyticsSettings& s) { s.RetryMaxSeconds = 0; }},
    };
    AnalyticsSettings good;
    good.Endpoint = "https://collector.example.com/reports";
    // The unspoiled settings must pass first; otherwise the cases below could throw for a reason
    // they all share.
    EXPECT_NO_THROW(good.Check("analytics.json"));
    for (const auto& c : cases) {
        AnalyticsSettings settings = good;
        c.spoil(settings);
        try {
            settings.Check("analytics.json");
            // Reached only when Check did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.field << " was taken";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.Field(), c.field);
            EXPECT_EQ(e.File(), "analytics.json");
        }
    }
}

} // namespace
