#pragma once

#include "src/ArcadeNamespace.h"
#include "src/analytics/AnalyticsReport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string_view>
#include <vector>

namespace engine {
class Database;
} // namespace engine

namespace arcade {

// The analytics reports of the player's data file, as a table. A report joins the frame's transaction,
// so it is durable once the frame ends, together with the store writes of the same frame; a quit
// commits it at once. Sequence numbers only grow, even when rows are removed.
//
// Each row is unsent until the collector took it (sent) or refused it for good (rejected); settled rows
// (sent or rejected) are kept a while for --analytics and then removed. A file written before rows had
// a state gains the columns on its first write, every old row unsent.
class AnalyticsOutbox {
public:
    static constexpr const char* kTable = "analytics_outbox";

    explicit AnalyticsOutbox(Database& database) : database_(database) {}

    // Returns the report's sequence number.
    int64_t Append(std::string_view kind, const nlohmann::ordered_json& content,
                   std::chrono::system_clock::time_point when);
    // In sequence order; empty when nothing was ever reported.
    std::vector<AnalyticsReport> ReadAll() const;
    // The oldest unsent reports, in sequence order, at most `limit` of them.
    std::vector<AnalyticsReport> ReadUnsent(size_t limit) const;
    // One JSON object per line, in sequence order, each with its "state"; text that is not UTF-8 shows
    // its bad bytes as U+FFFD.
    void WriteJsonLines(std::ostream& out) const;

    // Settles the unsent rows among `sequences`; rows already settled or removed are left as they are.
    void MarkSent(const std::vector<int64_t>& sequences, std::chrono::system_clock::time_point when);
    void MarkRejected(const std::vector<int64_t>& sequences, std::chrono::system_clock::time_point when);
    // Removes every unsent row (the player stopped sharing); returns how many.
    int RemoveUnsent();
    // Removes settled rows that settled before `settledBefore`, and all but the newest `keepRows` of the
    // rest; unsent rows are never touched.
    void RemoveSettled(std::chrono::system_clock::time_point settledBefore, size_t keepRows);
    // Brings an older file's table to the current shape; does nothing when it has it or has no table.
    void Migrate();

    static std::string FormatTime(std::chrono::system_clock::time_point when);

private:
    bool HasTable() const;
    bool HasStateColumn() const;
    void Settle(const std::vector<int64_t>& sequences, const char* state,
                std::chrono::system_clock::time_point when);
    std::vector<AnalyticsReport> Read(const char* where, int64_t limit) const;

    Database& database_;
};

} // namespace arcade
