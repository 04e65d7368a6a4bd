#pragma once

#include "engine/core/Database.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// The player's persistent settings and progress: typed values under string keys in one SQLite file.
// Writes join the frame's transaction and are durable once the frame ends (EndFrame), on Save(), and
// on Close() or destruction. A file that cannot be read as a store is moved aside with an error in the
// log, and a fresh store takes its place, so a damaged file neither stops the game nor vanishes.
class KeyValueStore {
public:
    // Creates the parent directory when it is missing.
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
