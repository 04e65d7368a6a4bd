#include "src/analytics/AnalyticsOutbox.h"

#include "engine/core/Database.h"
#include "src/ArcadeNamespace.h"

#include <cstdio>
#include <ctime>

namespace arcade {
namespace {

// AUTOINCREMENT so a sequence number is never handed out twice, even after sent rows are deleted.
constexpr const char* CreateTableSql = "CREATE TABLE IF NOT EXISTS analytics_outbox ("
                                       "sequence INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "time TEXT NOT NULL, report TEXT NOT NULL, content TEXT NOT NULL)";

} // namespace

std::string AnalyticsOutbox::FormatTime(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto millis = floor<milliseconds>(when);
    const auto days = floor<std::chrono::days>(millis);
    const year_month_day date{days};
    const hh_mm_ss clock{millis - days};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

int64_t AnalyticsOutbox::Append(std::string_view kind, const nlohmann::ordered_json& content,
                                std::chrono::system_clock::time_point when) {
    database_.EnsureTransaction();
    database_.Execute(CreateTableSql);
    Statement insert =
        database_.Prepare("INSERT INTO analytics_outbox (time, report, content) VALUES (?, ?, ?)");
    insert.Bind(1, FormatTime(when)).Bind(2, kind).Bind(3, content.dump());
    insert.Step();
    return database_.LastInsertRowId();
}

bool AnalyticsOutbox::HasTable() const {
    Statement find =
        database_.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'analytics_outbox'");
    return find.Step();
}

std::vector<AnalyticsReport> AnalyticsOutbox::ReadAll() const {
    std::vector<AnalyticsReport> reports;
    if (!HasTable())
        return reports;
    Statement select =
        database_.Prepare("SELECT sequence, time, report, content FROM analytics_outbox ORDER BY sequence");
    while (select.Step()) {
        AnalyticsReport report;
        report.sequence = select.ColumnInt64(0);
        report.time = select.ColumnText(1);
        report.kind = select.ColumnText(2);
        // A row that is not valid JSON (written by hand or damaged) is shown as text, not dropped.
        report.content = nlohmann::ordered_json::parse(select.ColumnText(3), nullptr, false);
        if (report.content.is_discarded() || !report.content.is_object())
            report.content = nlohmann::ordered_json{{"unreadableContent", select.ColumnText(3)}};
        reports.push_back(std::move(report));
    }
    return reports;
}

void AnalyticsOutbox::WriteJsonLines(std::ostream& out) const {
    // A damaged row's texts need not be UTF-8; their bad bytes print as U+FFFD instead of stopping the list.
    for (const AnalyticsReport& report : ReadAll())
        out << report.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

} // namespace arcade
