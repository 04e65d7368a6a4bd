#pragma once

#include "engine/core/WorldSystem.h"
#include "src/ArcadeNamespace.h"
#include "src/analytics/AnalyticsSettings.h"
#include "src/analytics/RetrySchedule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
struct HttpResult;
} // namespace engine

namespace arcade {

// Sends the outbox's unsent reports to the collector, oldest first, one batch (AnalyticsBatch) at a time,
// at least once: a batch is marked sent only when the collector answered 2xx, in the frame's
// transaction, so a crash before that frame ends sends it again and the collector drops the repeat by
// (install, sequence). A batch is picked only from what the store has committed, so no sequence number
// goes out that a crash could hand to another report.
//
// The answers: 2xx marks the batch sent; any other 4xx but 408 and 429 sets it aside as rejected with one
// warning (a batch the collector will never take must not block the rest for ever); 408, 429, 5xx, no
// answer and anything else wait (RetrySchedule, honouring Retry-After) and send the same batch again.
//
// The HTTP client works on its own thread and sees only the bytes of the request; everything here runs
// on the frame loop. A frame only looks at whether an answer came and, when the outbox changed, reads
// the next batch: the network never holds a frame up. A quit waits QuitWaitSeconds at most for a batch in
// flight; one still unanswered then stays unsent for the next run.
class AnalyticsDelivery : public WorldSystem {
public:
    // Frame begin (takes an answer, whose marks join the frame's writes), frame end after every engine
    // system (sends what the frame's commit made durable), quit.
    static constexpr int kFrameOrder = SystemOrder::Haptics + 50;

    // Seconds on a steady clock; a test gives its own.
    using Clock = std::function<double()>;

    AnalyticsDelivery();
    ~AnalyticsDelivery() override;

    // Starts delivering to `settings.Endpoint` through `client`; an empty Endpoint starts nothing.
    // Throws std::invalid_argument for an address CheckHttpAddress refuses.
    void Start(AnalyticsSettings settings, std::unique_ptr<HttpClient> client, Clock clock = {});
    bool Active() const { return client_ != nullptr; }
    bool InFlight() const { return !inFlight_.empty(); }
    int FailuresInARow() const { return schedule_.Failures(); }

    // The page is going away (the browser's pagehide): the oldest unsent batch goes by beacon, the one
    // in flight included, since its fetch may die with the page. The rows stay unsent, as no answer can
    // come; the next visit sends them again and the collector drops what it has.
    void SendWhileLeaving(World& world);

    void OnFrameBegin(World& world) override;
    void OnFrameEnd(World& world) override;
    void OnQuit(World& world) override;

private:
    void Apply(World& world, const HttpResult& result);
    void SendNext(World& world);
    double Now() const;
    // The address without its query, which may carry a key: what the log shows.
    std::string Where() const;

    AnalyticsSettings settings_;
    std::unique_ptr<HttpClient> client_;
    Clock clock_;
    RetrySchedule schedule_;
    double nextTry_ = 0;
    std::vector<int64_t> inFlight_;
    // The store connection's change count when the outbox last had nothing to send: until it moves,
    // nothing new can be there.
    int64_t idleAtChanges_ = -1;
    std::string install_;
    bool failing_ = false;
};

} // namespace arcade
