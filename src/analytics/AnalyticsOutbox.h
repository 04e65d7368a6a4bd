#pragma once

#include "src/ArcadeNamespace.h"
#include "src/analytics/AnalyticsReport.h"

#include <chrono>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string_view>
#include <vector>

namespace engine {
class Database;
} // namespace engine

namespace arcade {

// The analytics reports waiting to be sent, as a table in the player's data file. A report joins the
// frame's transaction, so it is durable once the frame ends, together with the store writes of the
// same frame; a quit commits it at once. Sequence numbers only grow, even when rows are removed.
class AnalyticsOutbox {
public:
    static constexpr const char* kTable = "analytics_outbox";

    explicit AnalyticsOutbox(Database& database) : database_(database) {}

    // Returns the report's sequence number.
    int64_t Append(std::string_view kind, const nlohmann::ordered_json& content,
                   std::chrono::system_clock::time_point when);
    // In sequence order; empty when nothing was ever reported.
    std::vector<AnalyticsReport> ReadAll() const;
    // One JSON object per line, in sequence order; text that is not UTF-8 shows its bad bytes as U+FFFD.
    void WriteJsonLines(std::ostream& out) const;

    static std::string FormatTime(std::chrono::system_clock::time_point when);

private:
    bool HasTable() const;

    Database& database_;
};

} // namespace arcade
