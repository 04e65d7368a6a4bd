#pragma once

#include "engine/core/Database.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
//
// A store whose file is replaced or removed while it runs never lets its log reach the file now under
// that name: it closes the file's connection without a checkpoint and removes its own -wal and -shm. A
// -wal left beside a file it was not written for (WalPairing) is moved aside at the next start, unapplied.
// Anything at the file's name that is not a regular file is refused before it is opened.
//
// A store that stops taking writes while the game runs (a full disk, an I/O error, its file or folder
// removed) or whose data directory cannot be made goes on in memory: it warns once that progress cannot
// be saved, reads and writes go on as before, and the file keeps the last frame it committed. A disk
// that was full or failing is tried again every few seconds and once more on Close; when it takes the
// writes again, everything kept in memory is saved in one transaction. A removed file is never made
// again behind the player's back, and a store that never had a file stays in memory until it closes.
class KeyValueStore {
public:
    // Creates the parent directory when it is missing; when that fails the store starts in memory.
    // Throws StoreUnavailableError when the file is in use by another store or cannot be opened for
    // writing (permissions, a read-only file system, a -wal that is not a file): a healthy file that
    // cannot be written is never taken for damaged.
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

    // A write to another table of the file (the analytics outbox), in the frame's transaction and under
    // the same protection as the store's own writes: it may run again, on the in-memory copy, when the
    // disk refuses the frame, so it must capture what it writes by value.
    using WriteOperation = std::function<void(Database&)>;
    void Write(WriteOperation write);

    // Commits every write made so far.
    void Save();
    // Called by the frame loop once per frame; commits the frame's writes.
    void EndFrame();
    // Commits and closes; any later read or write throws. Closing twice does nothing.
    void Close();
    bool IsOpen() const;
    // False once progress can no longer reach the file, until it can again.
    bool IsSaving() const { return fault_ == Fault::None; }

    // The connection: the file's, or the in-memory copy while the store is not saving. Reads of other
    // tables go through it; writes go through Write.
    Database& GetDatabase();
    const std::filesystem::path& File() const { return file_; }

    // Frames between two tries of a disk that refused a write: about five seconds at 60 frames a second.
    static constexpr int kRetryFrames = 300;

private:
    struct Queries;
    // Why the store is not saving. Only a full or failing disk is tried again.
    enum class Fault { None, DiskRefused, FileLost, NoFile };
    static Fault FaultOf(const DatabaseError& error);

    void Open();
    Queries& GetQueries() const;
    template <class T> void Put(const std::string& key, int64_t type, T value);
    // Moves the store into memory: the file's last committed content plus the frame's writes so far.
    void KeepInMemory(Fault fault, const std::string& why);
    // Copies the in-memory store back into the file; true when the file has it all.
    bool TrySavingAgain();
    bool FileIsStillThere() const;
    // Notes the -wal and -shm beside the file as this store's own, once each exists.
    void RememberCompanions();
    // Closes the connection of a file that was replaced or removed, so that its log never reaches the
    // file now under its name, and removes the -wal and -shm that are still this store's own.
    void ReleaseLostFile(Database& connection);

    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Queries> queries_;
    // This frame's writes, until the frame commits: what the in-memory copy must replay.
    std::vector<WriteOperation> frameWrites_;
    // The file's connection while the store runs in memory: it keeps the file locked and is where a
    // retry writes.
    std::unique_ptr<Database> fileDb_;
    Fault fault_ = Fault::None;
    // Whether the in-memory copy starts from everything the file held, so writing it back loses nothing.
    bool copyIsComplete_ = false;
    int framesSinceTry_ = 0;
    struct FileId {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const FileId&) const = default;
    };
    static std::optional<FileId> IdOf(const std::filesystem::path& path);
    // The file as it was opened, to notice it being removed or replaced, and its companions as this
    // store found or made them, to tell them from files that took their names since.
    FileId fileId_;
    std::optional<FileId> logId_;
    std::optional<FileId> indexId_;
};

} // namespace engine
