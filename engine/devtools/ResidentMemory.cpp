/*
 * Takes the first line of the statm file and turns its second number, a count of pages, into
 * bytes. A failure at any step gives nullopt, never a zero that would read as a real measurement.
 */
#include "engine/devtools/ResidentMemory.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace engine {

std::optional<int64_t> ResidentMemory::Parse(std::string_view statm, int64_t pageBytes) {
    if (pageBytes <= 0)
        return std::nullopt;
    const auto skipSpaces = [&] {
        while (!statm.empty() && (statm.front() == ' ' || statm.front() == '\t'))
            statm.remove_prefix(1);
    };
    int64_t fields[2] = {0, 0};
    for (int64_t& field : fields) {
        skipSpaces();
        const auto [end, error] = std::from_chars(statm.data(), statm.data() + statm.size(), field);
        if (error != std::errc() || field < 0)
            return std::nullopt;
        statm.remove_prefix(static_cast<size_t>(end - statm.data()));
        // from_chars stops at the first character that is not a digit, so without this check "12x"
        // would pass as 12.
        if (!statm.empty() && statm.front() != ' ' && statm.front() != '\t' && statm.front() != '\n')
            return std::nullopt;
    }
    const int64_t pages = fields[1];
    // Dividing the limit tests for overflow without causing it; pageBytes is known to be positive
    // by now.
    if (pages > std::numeric_limits<int64_t>::max() / pageBytes)
        return std::nullopt;
    return pages * pageBytes;
}

std::optional<int64_t> ResidentMemory::Read(const std::filesystem::path& statm) {
    std::ifstream file(statm);
    std::string line;
    if (!file || !std::getline(file, line))
        return std::nullopt;
    return Parse(line, static_cast<int64_t>(::sysconf(_SC_PAGESIZE)));
}

} // namespace engine
