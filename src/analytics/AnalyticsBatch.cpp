/*
 * Packs reports into the body of one request, a JSON line each, and records their sequence numbers
 * in the same order so that the answer can settle exactly those rows.
 */
#include "src/analytics/AnalyticsBatch.h"

namespace arcade {

std::string AnalyticsBatch::Line(const AnalyticsReport& report, const std::string& install) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["install"] = install;
    const nlohmann::ordered_json fields = report.ToJson();
    for (const auto& [key, value] : fields.items())
        line[key] = value;
    // A damaged row's bad bytes go as U+FFFD: the collector gets valid UTF-8 whatever the file holds.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

AnalyticsBatch AnalyticsBatch::Of(const std::vector<AnalyticsReport>& reports, const std::string& install,
                                  size_t maxReports, size_t maxBytes) {
    AnalyticsBatch batch;
    for (const AnalyticsReport& report : reports) {
        if (batch.sequences.size() >= maxReports)
            break;
        const std::string line = Line(report, install) + '\n';
        // Stopping, not skipping, keeps the batch an unbroken run from the front. With maxBytes
        // 1000, lines of 600 and 500 bytes send only the first, while a first line of 1500 still
        // goes.
        if (!batch.Empty() && batch.body.size() + line.size() > maxBytes)
            break;
        batch.body += line;
        batch.sequences.push_back(report.sequence);
    }
    return batch;
}

} // namespace arcade
