#pragma once

#include "engine/core/Errors.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Database;

// An error reported by SQLite. Code() is SQLite's primary result code (SQLITE_CORRUPT, SQLITE_BUSY, ...),
// so a caller can tell a damaged file from a busy or full disk.
class DatabaseError : public EngineError {
public:
    DatabaseError(int code, const std::string& what) : EngineError(what), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

enum class ColumnType { Integer, Float, Text, Blob, Null };

// ReadOnly never changes the file or its -wal (SQLite may make an empty -wal and rebuild the -shm
// index): no mode switch, no checkpoint or removal of either on close. It suits inspecting a file that
// may be damaged; it must exist.
// Exclusive is ReadWrite for this connection alone: from its first read until it closes, no other
// connection, in this process or another, can read or write the file. Opening it while another
// connection uses the file fails at once with SQLITE_BUSY instead of waiting.
// Memory holds the database in this process's memory alone: the file name only names it in messages.
enum class OpenMode { ReadWrite, ReadOnly, Exclusive, Memory };

// One prepared SQL statement. Values always travel as bound parameters; indices start at 1 for
// parameters (SQLite's convention) and at 0 for result columns.
class Statement {
public:
    Statement(Database& database, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value);
    // Without this overload a plain int literal would be ambiguous between int64_t and double.
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, const char* value) {
        return value != nullptr ? Bind(index, std::string_view(value)) : Bind(index, nullptr);
    }
    Statement& Bind(int index, std::nullptr_t);
    void ClearBindings();

    // True when a row is ready to read, false when the statement has run to completion.
    bool Step();
    // Makes the statement ready to run again; bindings are kept.
    void Reset();

    int ColumnCount() const;
    ColumnType GetColumnType(int column) const;
    bool ColumnIsNull(int column) const { return GetColumnType(column) == ColumnType::Null; }
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

    bool IsValid() const { return stmt_ != nullptr; }

private:
    friend class Database;
    void Finalize();
    sqlite3_stmt* Handle() const;
    void CheckColumn(int column) const;
    void CheckBind(int rc, int index);

    Database* database_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool hasRow_ = false;
};

// A connection to one SQLite file, in WAL mode with synchronous=FULL when opened for writing, so a
// committed transaction survives a killed process or a power cut. Writes are grouped into one transaction per
// frame: a writer calls EnsureTransaction() before its write, the frame loop calls CommitFrame() at the end
// of every frame. All failures are thrown as DatabaseError carrying SQLite's message.
class Database {
public:
    explicit Database(std::filesystem::path file, OpenMode mode = OpenMode::ReadWrite);
    // Closes; a failure there is logged, since a destructor cannot throw.
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL (schema, pragmas); never build this text from data, bind it in a Statement.
    void Execute(const std::string& sql);
    Statement Prepare(std::string_view sql) { return Statement(*this, sql); }

    // Opens the frame's transaction unless one is already open.
    void EnsureTransaction();
    bool InTransaction() const;
    // Commits the open transaction, if any.
    void CommitFrame();
    // Commits, finalizes every statement still alive and closes the connection. Later calls do nothing.
    void Close();
    // For a connection whose file was replaced or removed under it: rolls back what is open and closes
    // without the checkpoint SQLite makes on the last close and without deleting the -wal and -shm by
    // name, since those names may no longer be this connection's files.
    void CloseWithoutCheckpoint();
    // For a connection that writes its file alone (Exclusive): stamps every write transaction so that the
    // log can be told apart from one left by another file (WalPairing), and makes the checkpoints its own,
    // starting with one that empties the log now. Without it SQLite checkpoints on its own schedule.
    void TieLogToFile();
    // Replaces the whole content of `target` with this database's, in one transaction of the target's:
    // when it fails the target keeps what it had. Neither side may be inside a transaction.
    void CopyTo(Database& target);
    bool IsOpen() const { return db_ != nullptr; }

    const std::filesystem::path& File() const { return file_; }
    // How long a statement waits for a lock held by another connection before failing with SQLITE_BUSY.
    void SetLockWait(int milliseconds);
    int64_t LastInsertRowId() const;
    // Rows changed by the most recent INSERT, UPDATE or DELETE.
    int Changes() const;
    // Rows changed through this connection since it opened: grows with every write, so a reader can
    // tell whether anything was written since it last looked.
    int64_t TotalChanges() const;

    // The raw handle, for SQLite features this class does not wrap.
    sqlite3* Handle() const;

private:
    friend class Statement;
    [[noreturn]] void Fail(int rc, const std::string& action) const;
    void Register(Statement* statement) { statements_.insert(statement); }
    void Unregister(Statement* statement) { statements_.erase(statement); }

    // Called by SQLite after each commit with the log's size in pages.
    static int OnCommitToLog(void* self, sqlite3* db, const char* schema, int pages);
    // Copies the log into the file and empties it; true when the log is empty afterwards.
    bool Checkpoint();
    void StampTransaction();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unordered_set<Statement*> statements_;
    bool logTied_ = false;
    // The stamp this generation's transactions write; empty until read from the file, and after a full
    // checkpoint, when the next transaction starts a generation of its own.
    std::optional<uint32_t> stamp_;
    bool newGeneration_ = false;
};

} // namespace engine
