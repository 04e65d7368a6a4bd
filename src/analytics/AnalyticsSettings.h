#pragma once

#include "src/ArcadeNamespace.h"

#include <filesystem>
#include <string>

namespace engine {
class Fields;
class World;
} // namespace engine

namespace arcade {

// Where and how the outbox's reports travel, from the content file "analytics" (content/analytics.json,
// every field optional):
//     {"Endpoint": "https://collector.example.com/v1/reports", "BatchReports": 50, "BatchBytes": 32768}
// With no Endpoint (the default) nothing leaves the device.
struct AnalyticsSettings {
    static constexpr const char* kPath = "analytics";

    // The collector's address: https, or http to this machine only.
    std::string Endpoint;
    // A batch is at most this many reports and this many bytes of JSON lines (one report larger than
    // that goes alone). 32 KB stays under the 64 KB a browser's keepalive request may carry.
    int BatchReports = 50;
    int BatchBytes = 32 * 1024;
    // A body longer than this goes gzip'd.
    int GzipAboveBytes = 2048;
    // The first wait after a failed try, and the longest, before jitter (see RetrySchedule).
    float RetryFirstSeconds = 1.f;
    float RetryMaxSeconds = 300.f;
    // How long a single POST may take before it counts as failed.
    float RequestTimeoutSeconds = 15.f;
    // Settled reports (sent or rejected) are kept this long and at most this many, for --analytics.
    float KeepSettledDays = 7.f;
    int KeepSettledReports = 500;
    // How long a quit waits for a batch in flight; after that the batch stays unsent for the next run.
    float QuitWaitSeconds = 2.f;

    void Reflect(Fields& f);

    // The World's content file, defaults where it has none; bad content throws ContentError.
    static AnalyticsSettings Of(World& world);
    // Throws ContentError naming `file` for a bad address or a limit below 1.
    void Check(const std::string& file) const;
};

} // namespace arcade
