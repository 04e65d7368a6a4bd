#pragma once

#include "engine/core/Database.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Why a store could not be opened, when it is not the file's own damage: another process has it, or it
// cannot be written. The file is left exactly as it was.
class StoreUnavailableError : public EngineError {
public:
    enum class Reason { InUse, CannotWrite };
    StoreUnavailableError(Reason reason, const std::string& what) : EngineError(what), reason_(reason) {}
    Reason GetReason() const { return reason_; }

private:
    Reason reason_;
};

// The player's persistent settings and progress: typed values under string keys in one SQLite file.
// Writes join the frame's transaction and are durable once the frame ends (EndFrame), on Save(), and
// on Close() or destruction. A file that SQLite reads as damaged, or whose table has the wrong shape,
// is moved aside with an error in the log, and a fresh store takes its place, so a damaged file neither
// stops the game nor vanishes. The store holds its file alone while it is open: two stores on one file,
// in one process or two, would overwrite each other's progress.
class KeyValueStore {
public:
    // Creates the parent directory when it is missing. Throws StoreUnavailableError when the file is in
    // use by another store or cannot be opened for writing (permissions, a read-only file system, a
    // -wal that is not a file): a healthy file that cannot be written is never taken for damaged.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Each getter returns the default when the key is missing or holds another type.
    void SetInt(const std::string& key, int32_t value);
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // One stored value with its type, as a replay carries the store it started from.
    struct Entry {
        std::string key;
        std::variant<int32_t, float, std::string> value;
        bool operator==(const Entry&) const = default;
    };
    // Every readable value, in key order; a value the typed getters would not return is left out.
    std::vector<Entry> Entries() const;
    void Set(const Entry& entry);

    // Commits every write made so far.
    void Save();
    // Called by the frame loop once per frame; commits the frame's writes.
    void EndFrame();
    // Commits and closes; any later read or write throws. Closing twice does nothing.
    void Close();
    bool IsOpen() const;

    // The connection, so other tables (the analytics outbox) can live in the same file and share the
    // frame's transaction.
    Database& GetDatabase();
    const std::filesystem::path& File() const { return file_; }

private:
    struct Queries;

    void Open();
    Queries& GetQueries() const;

    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Queries> queries_;
};

} // namespace engine
