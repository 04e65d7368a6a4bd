#pragma once

#include "src/ArcadeNamespace.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace arcade {

// One report as the outbox keeps it: its place in the sequence, when it was made (UTC, ISO 8601 with
// milliseconds), its kind, its own fields and whether it reached the collector.
struct AnalyticsReport {
    static constexpr const char* kUnsent = "unsent";
    static constexpr const char* kSent = "sent";
    static constexpr const char* kRejected = "rejected";

    int64_t sequence = 0;
    std::string time;
    std::string kind;
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    std::string state = kUnsent;

    // {"sequence": 1, "time": "...", "report": "GameStarted", <the report's own fields>}
    nlohmann::ordered_json ToJson() const;
};

} // namespace arcade
