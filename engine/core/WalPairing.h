#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {

// Tells whether a SQLite write-ahead log was written for the database file beside it. SQLite itself
// cannot: a log holds page images and nothing that names its file, so a log left by a file that was
// since replaced would be applied to the replacement. A connection that writes its file alone (the
// key-value store's) therefore stamps every write transaction into the file header's user version:
// the low 16 bits name the log's current generation (it starts again after each full checkpoint), the
// high 16 bits the generation before it, which the database file holds once that checkpoint is done.
// SQLite writes the pages of a commit in page order, so a log's first frame is always page 1 with the
// stamp of its generation: it belongs to a file whose own stamp names that generation (a checkpoint
// that was cut short) or the one before it.
class WalPairing {
public:
    // The first frame of a log that SQLite would apply: its page number and, for page 1, the user version
    // stamped into it.
    struct FirstFrame {
        uint32_t page = 0;
        uint32_t stamp = 0;
    };

    // Nothing when the log holds no frame SQLite would apply: missing, empty, only a header, a frame cut
    // short, or not a log at all. Reads the bytes; never opens the file through SQLite.
    static std::optional<FirstFrame> ReadFirstFrame(const std::filesystem::path& wal);
    // The user version in a database file's header; nothing when the file is missing or shorter than one.
    static std::optional<uint32_t> ReadFileStamp(const std::filesystem::path& database);
    // Whether a log starting with `first` was written for a database file whose header holds `fileStamp`.
    static bool Pairs(uint32_t fileStamp, const FirstFrame& first);
    // The stamp of the next generation, after a full checkpoint left `stamp` in the database file.
    static uint32_t NextGeneration(uint32_t stamp);
};

} // namespace engine
