#include "engine/core/Database.h"
#include "engine/core/KeyValueStore.h"
#include "engine/platform/TestWorld.h"
#include "src/analytics/AnalyticsOutbox.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

namespace {

// The outbox as a data file holds it; each input's rows are written inside a transaction that is rolled
// back, so every input starts from the same table.
struct OutboxWorld {
    engine::TestWorld world;
    engine::Database& database = world.Store().GetDatabase();

    OutboxWorld() {
        arcade::AnalyticsOutbox(database).Append("GameStarted", {{"level", "1"}}, {});
        database.CommitFrame();
    }
};

std::string_view NextField(std::string_view& line) {
    const size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    return field;
}

} // namespace

// Rows as a damaged or hand-edited file could hold them, one a line: "sequence\ttime\treport\tcontent",
// any bytes in the texts; a sequence that is no number is left to the table. Reading them back and
// printing them as JSON lines (volley --analytics) may throw nothing and crash on nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OutboxWorld outbox;
    engine::Database& database = outbox.database;
    database.EnsureTransaction();
    database.Execute("DELETE FROM analytics_outbox");
    engine::Statement insert =
        database.Prepare("INSERT INTO analytics_outbox (sequence, time, report, content) VALUES (?, ?, ?, ?)");
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        const std::string_view sequence = NextField(line);
        int64_t number = 0;
        const auto [end, error] = std::from_chars(sequence.data(), sequence.data() + sequence.size(), number);
        if (error == std::errc() && end == sequence.data() + sequence.size())
            insert.Bind(1, number);
        else
            insert.Bind(1, nullptr);
        insert.Bind(2, NextField(line)).Bind(3, NextField(line)).Bind(4, line);
        try {
            insert.Step();
        } catch (const engine::DatabaseError&) {
            // A sequence number used twice: the table keeps the first.
        }
        insert.Reset();
    }
    arcade::AnalyticsOutbox reader(database);
    reader.ReadAll();
    std::ostringstream lines;
    reader.WriteJsonLines(lines);
    database.Execute("ROLLBACK");
    return 0;
}
