/*
 * Flattens a stored report into a single JSON object.
 */
#include "src/analytics/AnalyticsReport.h"

#include "src/ArcadeNamespace.h"

namespace arcade {

nlohmann::ordered_json AnalyticsReport::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["sequence"] = sequence;
    out["time"] = time;
    out["report"] = kind;
    // A content field named like one of the three above replaces its value.
    for (const auto& [key, value] : content.items())
        out[key] = value;
    return out;
}

} // namespace arcade
