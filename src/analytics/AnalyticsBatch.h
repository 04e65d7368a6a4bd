#pragma once

#include "src/ArcadeNamespace.h"
#include "src/analytics/AnalyticsReport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arcade {

// What one POST to the collector carries: JSON lines (application/x-ndjson), one report a line, each
//     {"install":"<32 hex
//     digits>","sequence":7,"time":"2026-01-01T12:00:00.000Z","report":"GameFinished",...}
// in sequence order, and the sequence numbers it settles.
struct AnalyticsBatch {
    static constexpr const char* kContentType = "application/x-ndjson";

    std::string body;
    std::vector<int64_t> sequences;

    bool Empty() const { return sequences.empty(); }

    // The first of `reports` (in order) that fit in `maxReports` lines and `maxBytes` of body; a single
    // report larger than `maxBytes` travels alone rather than never.
    static AnalyticsBatch Of(const std::vector<AnalyticsReport>& reports, const std::string& install,
                             size_t maxReports, size_t maxBytes);
    // One report's line, without its newline.
    static std::string Line(const AnalyticsReport& report, const std::string& install);
};

} // namespace arcade
