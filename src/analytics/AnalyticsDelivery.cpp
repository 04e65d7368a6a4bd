/*
 * Carries stored reports from the outbox to the collector, one batch at a time. The end of a frame
 * sends the oldest unsent rows, and the start of a later frame takes the answer and marks them
 * sent or rejected, or sets a time for the next try. Rows stay unsent in the file until an answer
 * settles them, so a quit or a lost connection leads to a repeat and not a loss. Start must
 * succeed with an endpoint before the frame hooks do anything.
 */
#include "src/analytics/AnalyticsDelivery.h"

#include "engine/core/Database.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "src/analytics/Analytics.h"
#include "src/analytics/AnalyticsBatch.h"
#include "src/analytics/AnalyticsOutbox.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

namespace arcade {
namespace {

std::chrono::system_clock::duration Days(double days) {
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(days * 86400.0));
}

// For log messages; the list must not be empty. Numbers 7, 8, 9 read "7 to 9", and a lone 7 reads
// "7".
std::string Range(const std::vector<int64_t>& sequences) {
    return sequences.size() == 1
               ? std::to_string(sequences.front())
               : std::to_string(sequences.front()) + " to " + std::to_string(sequences.back());
}

// Another 4xx says the batch itself is refused: sending it again would be refused again.
bool IsRefusal(int status) {
    // 408 (timeout) and 429 (too many requests) concern the moment and not the batch, so they are
    // retried.
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

} // namespace

// These delays only stand in until Start builds the schedule from the settings.
AnalyticsDelivery::AnalyticsDelivery() : schedule_(1.0, 300.0, std::random_device{}()) {}

AnalyticsDelivery::~AnalyticsDelivery() = default;

void AnalyticsDelivery::Start(AnalyticsSettings settings, std::unique_ptr<HttpClient> client, Clock clock) {
    // No endpoint leaves client_ null, which turns every later hook into a no-op.
    if (settings.Endpoint.empty())
        return;
    // Checked before any member changes, so a throw leaves delivery unstarted.
    if (const std::string why = CheckHttpAddress(settings.Endpoint); !why.empty())
        throw std::invalid_argument("'" + settings.Endpoint + "' cannot receive analytics reports: " + why);
    settings_ = std::move(settings);
    client_ = std::move(client);
    // The default clock is steady, so changing the device's time neither hastens nor holds up a
    // retry.
    clock_ = clock ? std::move(clock) : Clock([] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    schedule_ = RetrySchedule(settings_.RetryFirstSeconds, settings_.RetryMaxSeconds, std::random_device{}());
    nextTry_ = Now();
    // The callback holds this object and the World by raw pointer, so both must still exist
    // whenever the client calls it.
    if (World* world = World::CurrentOrNull())
        client_->OnLeaving([this, world] { SendWhileLeaving(*world); });
    // An older file's outbox gains its columns, and reports settled long ago go, in the first frame.
    if (World* world = World::CurrentOrNull(); world != nullptr && world->HasStore()) {
        const auto before = Time::WallClockNow() - Days(settings_.KeepSettledDays);
        const size_t keep = size_t(settings_.KeepSettledReports);
        world->Store().Write([before, keep](Database& database) {
            AnalyticsOutbox outbox(database);
            outbox.Migrate();
            outbox.RemoveSettled(before, keep);
        });
    }
}

double AnalyticsDelivery::Now() const {
    return clock_();
}

std::string AnalyticsDelivery::Where() const {
    // Cuts the query and fragment from the address before it goes into a log.
    return settings_.Endpoint.substr(0, settings_.Endpoint.find_first_of("?#"));
}

void AnalyticsDelivery::OnFrameBegin(World& world) {
    if (!client_ || inFlight_.empty())
        return;
    if (std::optional<HttpResult> result = client_->TakeResult())
        Apply(world, *result);
}

void AnalyticsDelivery::OnFrameEnd(World& world) {
    if (client_)
        SendNext(world);
}

void AnalyticsDelivery::OnQuit(World& world) {
    if (!client_)
        return;
    // Gives the running request a last chance, 500 ms for a QuitWaitSeconds of 0.5. Apply empties
    // inFlight_, so the message below appears only when no answer came.
    if (!inFlight_.empty() &&
        client_->WaitForResult(std::chrono::milliseconds(int64_t(settings_.QuitWaitSeconds * 1000.0)))) {
        if (std::optional<HttpResult> result = client_->TakeResult())
            Apply(world, *result);
    }
    if (!inFlight_.empty())
        Log::Info("Analytics: the batch of reports " + Range(inFlight_) +
                  " had no answer before the quit; it is sent again next time.");
    inFlight_.clear();
    // Ends the worker, and a transfer still running, before the store closes.
    client_.reset();
}

void AnalyticsDelivery::Apply(World& world, const HttpResult& result) {
    // Emptied whatever the outcome, since SendNext does nothing while a batch is listed here.
    // After a failure the rows are still unsent in the outbox and are read again.
    const std::vector<int64_t> sequences = std::move(inFlight_);
    inFlight_.clear();
    const auto when = Time::WallClockNow();
    // A refusal also proves that the collector is reachable, so it ends the back-off and lets the
    // next batch go without a wait.
    if (result.Succeeded() || IsRefusal(result.status)) {
        schedule_.Succeeded();
        nextTry_ = Now();
        if (failing_)
            Log::Info("Analytics reports reach the collector at " + Where() + " again.");
        failing_ = false;
    }
    if (result.Succeeded()) {
        const auto before = when - Days(settings_.KeepSettledDays);
        const size_t keep = size_t(settings_.KeepSettledReports);
        world.Store().Write([sequences, when, before, keep](Database& database) {
            AnalyticsOutbox outbox(database);
            outbox.MarkSent(sequences, when);
            outbox.RemoveSettled(before, keep);
        });
        return;
    }
    if (IsRefusal(result.status)) {
        Log::Warning("The analytics collector at " + Where() + " refused the reports " + Range(sequences) +
                     " with HTTP " + std::to_string(result.status) +
                     "; they are set aside as rejected and not sent again.");
        world.Store().Write([sequences, when](Database& database) {
            AnalyticsOutbox(database).MarkRejected(sequences, when);
        });
        return;
    }
    std::optional<double> retryAfter;
    if (result.status == 429 || result.status == 503 || result.status == 408)
        retryAfter = result.retryAfterSeconds;
    // The server's requested delay is passed on only for 408, 429 and 503; otherwise the schedule
    // picks the wait by itself.
    const double wait = schedule_.Failed(retryAfter);
    nextTry_ = Now() + wait;
    // One warning per outage: failing_ mutes the repeats until an answer clears it. Adding 0.5
    // rounds the wait, so 1.6 s is shown as 2.
    if (!failing_) {
        const std::string why = result.status != 0 ? "HTTP " + std::to_string(result.status) : result.error;
        Log::Warning("Analytics reports cannot reach the collector at " + Where() + " (" + why +
                     "); they are kept and sent again, first in " + std::to_string(int(wait + 0.5)) + " s.");
        failing_ = true;
    }
}

void AnalyticsDelivery::SendNext(World& world) {
    if (!inFlight_.empty() || client_->InFlight() || Now() < nextTry_ || !world.HasStore())
        return;
    KeyValueStore& store = world.Store();
    // Only rows the file holds for good: a frame's uncommitted report could still lose its sequence
    // number to a crash, and another report would take it.
    if (!store.IsOpen() || !store.IsSaving())
        return;
    // The change count marks the last time nothing was left to send. While it stands still the
    // outbox cannot have gained a row through this connection.
    Database& database = store.GetDatabase();
    // Flipping the sharing switch is a write too, so an idle frame costs no query at all.
    if (database.InTransaction() || database.TotalChanges() == idleAtChanges_)
        return;
    if (!Analytics::SharingEnabled()) {
        idleAtChanges_ = database.TotalChanges();
        return;
    }
    const AnalyticsOutbox outbox(database);
    const std::vector<AnalyticsReport> unsent = outbox.ReadUnsent(size_t(settings_.BatchReports));
    if (unsent.empty()) {
        idleAtChanges_ = database.TotalChanges();
        return;
    }
    if (install_.empty())
        install_ = Analytics::InstallId(store);
    // InstallId writes to the store, so a transaction still open here means its save did not go
    // through.
    if (database.InTransaction())
        return; // the id's commit failed: it is not the file's yet
    AnalyticsBatch batch =
        AnalyticsBatch::Of(unsent, install_, size_t(settings_.BatchReports), size_t(settings_.BatchBytes));
    HttpRequest request;
    request.url = settings_.Endpoint;
    request.contentType = AnalyticsBatch::kContentType;
    request.body = std::move(batch.body);
    request.gzipAbove = size_t(settings_.GzipAboveBytes);
    request.timeout = std::chrono::milliseconds(int64_t(settings_.RequestTimeoutSeconds * 1000.0));
    // The numbers are noted only if the client takes the request; otherwise the rows stay unsent
    // and a later frame tries again.
    if (client_->Send(std::move(request)))
        inFlight_ = std::move(batch.sequences);
}

void AnalyticsDelivery::SendWhileLeaving(World& world) {
    if (!client_ || !world.HasStore() || !world.Store().IsOpen() || !Analytics::SharingEnabled())
        return;
    // The oldest unsent batch, the one in flight among them: its fetch may not outlive the page, and a
    // repeat costs the collector nothing.
    const std::vector<AnalyticsReport> unsent =
        AnalyticsOutbox(world.Store().GetDatabase()).ReadUnsent(size_t(settings_.BatchReports));
    // Nothing is marked as sent on this path, because no answer will be seen; the same rows go out
    // again next time, and the collector can drop them by install and sequence.
    if (unsent.empty())
        return;
    if (install_.empty())
        install_ = Analytics::InstallId(world.Store());
    const AnalyticsBatch batch =
        AnalyticsBatch::Of(unsent, install_, size_t(settings_.BatchReports), size_t(settings_.BatchBytes));
    HttpRequest request;
    request.url = settings_.Endpoint;
    request.contentType = AnalyticsBatch::kContentType;
    request.body = batch.body;
    client_->SendWhileLeaving(request);
}

} // namespace arcade
