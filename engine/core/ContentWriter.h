#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// Writes content documents in the layout the project's files are written in: four spaces a level, a
// value kept on one line while that line stays within kLineWidth columns, otherwise one member or
// element a line. Numbers are written as the shortest text that reads back as the same number, so
// writing what was read gives the same document; writing the text again gives the same bytes.
class ContentWriter {
public:
    static constexpr size_t kLineWidth = 130;

    // Keys keep the order they have in the document (read it as ordered_json to keep a file's order).
    static std::string Format(const nlohmann::ordered_json& document);
    // A value as saved by the fields (whose objects are sorted by key) in the order content writes it:
    // colours r, g, b, a and vectors x, y, z, w, everything else as it comes.
    static nlohmann::ordered_json InContentOrder(const nlohmann::json& value);
    // Replaces `file` with the formatted document in one step (a temporary file renamed over it), so
    // a failed write leaves the old file whole. Throws EngineError naming the file on failure.
    static void WriteFile(const std::filesystem::path& file, const nlohmann::ordered_json& document);
};

} // namespace engine
