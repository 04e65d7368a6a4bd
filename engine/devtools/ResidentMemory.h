#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The process's resident set: the pages of it in RAM, from /proc/self/statm.
class ResidentMemory {
public:
    // Bytes, or nullopt where the file cannot be read or parsed (not Linux, /proc not mounted).
    static std::optional<int64_t> Read(const std::filesystem::path& statm = "/proc/self/statm");
    // statm's second field (resident pages) times the page size; nullopt for anything malformed.
    static std::optional<int64_t> Parse(std::string_view statm, int64_t pageBytes);
};

} // namespace engine
