/*
 * Lays out content documents as text and puts them on disk. Format walks the document through
 * Write, which asks Compact for the one-line form of each value and breaks the value over several
 * lines when that form is too wide. WriteFile formats first, then fills a temporary file beside
 * the target and renames it into place. InContentOrder is a separate step for callers, since
 * Format itself leaves the order of keys alone.
 */
#include "engine/core/ContentWriter.h"

#include "engine/core/Errors.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr int kIndent = 4;

// Builds the one-line form by hand because dump puts no space after ',' and ':'; this gives {"r":
// 1, "g": 2}.
std::string Compact(const ordered_json& value) {
    if (value.is_object()) {
        if (value.empty())
            return "{}";
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            // Dumping the key as a JSON string quotes and escapes it; invalid UTF-8 in it is
            // replaced instead of making dump throw.
            out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
            out += ": ";
            out += Compact(item);
        }
        return out + "}";
    }
    if (value.is_array()) {
        if (value.empty())
            return "[]";
        std::string out = "[";
        for (size_t i = 0; i < value.size(); ++i) {
            out += i ? ", " : "";
            out += Compact(value[i]);
        }
        return out + "]";
    }
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// `column` is where the value starts on its line; `indent` the indentation of that line.
void Write(const ordered_json& value, size_t column, int indent, std::string& out) {
    // With the limit of 130, a value starting at column 100 stays on the line up to 29 bytes (100
    // + 29 + 1). Scalars and empty containers have nothing to break, so they are written whole at
    // any width.
    const std::string compact = Compact(value);
    // The closing comma or bracket of the parent follows on the same line.
    if (!value.is_structured() || value.empty() || column + compact.size() + 1 <= ContentWriter::kLineWidth) {
        out += compact;
        return;
    }
    const std::string inner(static_cast<size_t>(indent + kIndent), ' ');
    const bool object = value.is_object();
    out += object ? "{\n" : "[\n";
    size_t index = 0;
    for (const auto& [key, item] : value.items()) {
        out += inner;
        // A child is measured from where it really starts: after 4 spaces and the 8 characters of
        // "skin" with its quotes, colon and space, that is column 12.
        size_t at = inner.size();
        if (object) {
            const std::string name = json(key).dump(-1, ' ', false, json::error_handler_t::replace) + ": ";
            out += name;
            at += name.size();
        }
        Write(item, at, indent + kIndent, out);
        out += ++index < value.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ');
    out += object ? "}" : "]";
}

// One list serves colours and vectors alike. It goes by key name alone, so any object holding one
// of these keys gets it first.
constexpr const char* kFirstKeys[] = {"r", "g", "b", "a", "x", "y", "z", "w"};

} // namespace

ordered_json ContentWriter::InContentOrder(const json& value) {
    if (value.is_array()) {
        ordered_json out = ordered_json::array();
        for (const json& item : value)
            out.push_back(InContentOrder(item));
        return out;
    }
    // Scalars cross from json to ordered_json as text, written out and parsed again.
    if (!value.is_object())
        return ordered_json::parse(value.dump());
    ordered_json out = ordered_json::object();
    for (const char* key : kFirstKeys)
        if (auto it = value.find(key); it != value.end())
            out[key] = InContentOrder(*it);
    // The remaining keys follow in the sorted order json keeps them in: b, mode, x comes out as b,
    // x, mode.
    for (const auto& [key, item] : value.items())
        if (!out.contains(key))
            out[key] = InContentOrder(item);
    return out;
}

std::string ContentWriter::Format(const ordered_json& document) {
    std::string out;
    Write(document, 0, 0, out);
    out += '\n';
    return out;
}

void ContentWriter::WriteFile(const std::filesystem::path& named, const ordered_json& document) {
    namespace fs = std::filesystem;
    // Formatting comes before any file is touched, so an exception from it leaves the disk as it
    // was.
    const std::string text = Format(document);
    // A link stays a link: its target is the file replaced.
    std::error_code status;
    const fs::path file = fs::is_symlink(named, status) ? fs::canonical(named, status) : named;
    if (status)
        throw EngineError("Cannot write " + named.string() + ": " + status.message() + ".");
    // A file nobody may write (checked in read-only, or locked by hand) is not replaced behind the
    // back of whoever protected it; the replacement keeps the file's permissions.
    const fs::file_status existing = fs::status(file, status);
    const bool exists = !status && fs::exists(existing);
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // One write bit for anyone is enough to pass: mode 0644 does, 0444 does not. The rename below
    // needs write permission on the folder, not on the file, so it would not stop at a read-only
    // file by itself.
    if (exists && (existing.permissions() & kWrite) == fs::perms::none)
        throw EngineError("Cannot write " + file.string() + ": the file is read-only.");
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems.
    fs::path temporary = file;
    temporary += ".saving";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        if (!stream)
            throw EngineError("Cannot write " + temporary.string() + ".");
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing brings a failed write to light while the old file is still in place; the end of
        // this block closes the stream before the rename.
        stream.flush();
        if (!stream) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw EngineError("Cannot write " + temporary.string() + " (is the disk full?).");
        }
    }
    std::error_code error;
    if (exists)
        fs::permissions(temporary, existing.permissions(), error);
    // The rename is skipped when the permissions could not be copied. Either failure removes the
    // temporary file, and an error from that removal is dropped so the first one is reported.
    if (!error)
        fs::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw EngineError("Cannot replace " + file.string() + ": " + error.message() + ".");
    }
}

} // namespace engine
