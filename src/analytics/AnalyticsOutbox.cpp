/*
 * Stores analytics reports in one SQLite table and follows each row from unsent to sent or
 * rejected until it is deleted. Append creates the table on the first report, so the other methods
 * check that it exists before they name it. Files from before the state column are read as they
 * are; Append, Settle and RemoveUnsent run Migrate first, because their SQL or its defaults need
 * the new columns. Every write asks for a transaction before it changes anything. Both Mark
 * methods go through Settle, and both public reads go through Read.
 */
#include "src/analytics/AnalyticsOutbox.h"

#include "engine/core/Database.h"
#include "src/ArcadeNamespace.h"

#include <cstdio>
#include <ctime>

namespace arcade {
namespace {

// AUTOINCREMENT so a sequence number is never handed out twice, even after sent rows are deleted.
// `settled` is when the row became sent or rejected (the same form as `time`), NULL while unsent.
constexpr const char* CreateTableSql = "CREATE TABLE IF NOT EXISTS analytics_outbox ("
                                       "sequence INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "time TEXT NOT NULL, report TEXT NOT NULL, content TEXT NOT NULL, "
                                       "state TEXT NOT NULL DEFAULT 'unsent', settled TEXT)";
// The files of earlier versions have the first four columns only.
constexpr const char* AddStateSql =
    "ALTER TABLE analytics_outbox ADD COLUMN state TEXT NOT NULL DEFAULT 'unsent'";
// Nullable and without a default, so old rows get NULL, which is what an unsent row holds.
constexpr const char* AddSettledSql = "ALTER TABLE analytics_outbox ADD COLUMN settled TEXT";

} // namespace

// Fixed-width UTC text, largest unit first, so comparing two strings as text orders them by time;
// RemoveSettled's `settled < ?` relies on that. Example: 2024-03-05T07:08:09.045Z.
std::string AnalyticsOutbox::FormatTime(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, so `millis - days` is never negative: one
    // millisecond before the epoch gives the day 1969-12-31 and the clock 23:59:59.999.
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

// The insert names neither state nor settled, so the row starts as 'unsent' and NULL. `sequence`
// is the INTEGER PRIMARY KEY and thus the rowid, which is why the last insert's rowid is the
// report's number.
int64_t AnalyticsOutbox::Append(std::string_view kind, const nlohmann::ordered_json& content,
                                std::chrono::system_clock::time_point when) {
    database_.EnsureTransaction();
    database_.Execute(CreateTableSql);
    // CREATE TABLE IF NOT EXISTS leaves an older table as it is, so the missing columns are added
    // here.
    Migrate();
    Statement insert =
        database_.Prepare("INSERT INTO analytics_outbox (time, report, content) VALUES (?, ?, ?)");
    // dump() with its defaults throws on text that is not UTF-8, so such a report stops here,
    // before the insert runs.
    insert.Bind(1, FormatTime(when)).Bind(2, kind).Bind(3, content.dump());
    insert.Step();
    return database_.LastInsertRowId();
}

bool AnalyticsOutbox::HasTable() const {
    Statement find =
        database_.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'analytics_outbox'");
    return find.Step();
}

// Asks for `state` only and lets it stand for `settled` too, since Migrate adds the two together.
bool AnalyticsOutbox::HasStateColumn() const {
    Statement columns =
        database_.Prepare("SELECT 1 FROM pragma_table_info('analytics_outbox') WHERE name = 'state'");
    return columns.Step();
}

void AnalyticsOutbox::Migrate() {
    if (!HasTable() || HasStateColumn())
        return;
    // Both columns belong in one transaction: with `state` alone in the file, HasStateColumn would
    // answer true and `settled` would never be added.
    database_.EnsureTransaction();
    database_.Execute(AddStateSql);
    database_.Execute(AddSettledSql);
}

// `where` is pasted into the SQL, so it must be fixed text like the two callers' literals, never
// outside input. It is ignored for a table without the state column.
std::vector<AnalyticsReport> AnalyticsOutbox::Read(const char* where, int64_t limit) const {
    std::vector<AnalyticsReport> reports;
    if (!HasTable())
        return reports;
    // A file not yet migrated holds unsent rows only.
    const bool hasState = HasStateColumn();
    // The literal 'unsent' stands in for the missing column, so the column numbers below fit both
    // table shapes.
    std::string sql = std::string("SELECT sequence, time, report, content, ") +
                      (hasState ? "state" : "'unsent'") + " FROM analytics_outbox";
    if (hasState)
        sql.append(" WHERE ").append(where);
    sql.append(" ORDER BY sequence LIMIT ?");
    Statement select = database_.Prepare(sql);
    select.Bind(1, limit);
    while (select.Step()) {
        AnalyticsReport report;
        report.sequence = select.ColumnInt64(0);
        report.time = select.ColumnText(1);
        report.kind = select.ColumnText(2);
        // A row that is not valid JSON (written by hand or damaged) is shown as text, not dropped.
        report.content = nlohmann::ordered_json::parse(select.ColumnText(3), nullptr, false);
        // Valid JSON that is not an object is wrapped as well, because ToJson merges the content
        // by key: a stored `[1,2]` becomes {"unreadableContent": "[1,2]"}.
        if (report.content.is_discarded() || !report.content.is_object())
            report.content = nlohmann::ordered_json{{"unreadableContent", select.ColumnText(3)}};
        report.state = select.ColumnText(4);
        reports.push_back(std::move(report));
    }
    return reports;
}

std::vector<AnalyticsReport> AnalyticsOutbox::ReadAll() const {
    // The condition 1 holds for every row, and SQLite takes a negative LIMIT as no limit.
    return Read("1", -1);
}

std::vector<AnalyticsReport> AnalyticsOutbox::ReadUnsent(size_t limit) const {
    return Read("state = 'unsent'", int64_t(limit));
}

// The update matches unsent rows only, so the first outcome stands: marking a sent row as rejected
// changes neither its state nor its time. An empty list returns before a transaction is opened.
void AnalyticsOutbox::Settle(const std::vector<int64_t>& sequences, const char* state,
                             std::chrono::system_clock::time_point when) {
    if (sequences.empty() || !HasTable())
        return;
    database_.EnsureTransaction();
    Migrate();
    Statement update = database_.Prepare(
        "UPDATE analytics_outbox SET state = ?, settled = ? WHERE sequence = ? AND state = 'unsent'");
    // State and time are bound once for all rows; the loop binds only the sequence and relies on
    // Reset keeping the other two.
    update.Bind(1, state).Bind(2, FormatTime(when));
    for (const int64_t sequence : sequences) {
        update.Bind(3, sequence);
        update.Step();
        update.Reset();
    }
}

void AnalyticsOutbox::MarkSent(const std::vector<int64_t>& sequences,
                               std::chrono::system_clock::time_point when) {
    Settle(sequences, AnalyticsReport::kSent, when);
}

void AnalyticsOutbox::MarkRejected(const std::vector<int64_t>& sequences,
                                   std::chrono::system_clock::time_point when) {
    Settle(sequences, AnalyticsReport::kRejected, when);
}

int AnalyticsOutbox::RemoveUnsent() {
    if (!HasTable())
        return 0;
    database_.EnsureTransaction();
    // The DELETE names `state`, so an older table needs the column first; all its rows then count
    // as unsent and go.
    Migrate();
    database_.Execute("DELETE FROM analytics_outbox WHERE state = 'unsent'");
    // Read straight after the DELETE, since another write would replace the count.
    return database_.Changes();
}

// A table without the state column has nothing settled, so it is left without a write.
void AnalyticsOutbox::RemoveSettled(std::chrono::system_clock::time_point settledBefore, size_t keepRows) {
    if (!HasTable() || !HasStateColumn())
        return;
    database_.EnsureTransaction();
    // Newest means highest sequence, not latest settled. With keepRows 2 and settled rows 3, 5, 8
    // and 9, the subquery yields 9 and 8: rows 3 and 5 go whatever their age, 8 and 9 only if they
    // settled before the cutoff. With keepRows 0 every settled row goes.
    Statement remove = database_.Prepare(
        "DELETE FROM analytics_outbox WHERE state != 'unsent' AND (settled < ? OR sequence NOT IN "
        "(SELECT sequence FROM analytics_outbox WHERE state != 'unsent' ORDER BY sequence DESC LIMIT ?))");
    remove.Bind(1, FormatTime(settledBefore)).Bind(2, int64_t(keepRows));
    remove.Step();
}

void AnalyticsOutbox::WriteJsonLines(std::ostream& out) const {
    // A damaged row's texts need not be UTF-8; their bad bytes print as U+FFFD instead of stopping the list.
    for (const AnalyticsReport& report : ReadAll()) {
        nlohmann::ordered_json line = report.ToJson();
        // Set after the report's own fields, so the row's state wins over a content field of the
        // same name.
        line["state"] = report.state;
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
}

} // namespace arcade
