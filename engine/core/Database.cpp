#include "engine/core/Database.h"

#include "engine/core/Log.h"
#include "engine/core/WalPairing.h"

#include <cctype>
#include <cerrno>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Extended result codes are on so the messages are precise; callers compare primary codes.
int PrimaryCode(int rc) {
    return rc & 0xff;
}

// SQLite says SQLITE_FULL only where a page write finds no room; a full disk met while growing the -shm,
// extending or syncing a file is an I/O error whose system error tells the truth.
bool DiskIsFull(sqlite3* db, int rc) {
    if (PrimaryCode(rc) == SQLITE_FULL)
        return true;
    if (PrimaryCode(rc) != SQLITE_IOERR || db == nullptr)
        return false;
    const int error = sqlite3_system_errno(db);
    return error == ENOSPC || error == EDQUOT;
}

// The last connection to close no longer checkpoints, and leaves the -wal and -shm where they are.
void KeepLogOnClose(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

// `context` says where and while doing what; the message is SQLite's, or that the disk is full (SQLite's
// own words for that would be "disk I/O error" or "database or disk is full").
DatabaseError MakeError(sqlite3* db, int rc, const std::string& context, const std::string& message) {
    if (DiskIsFull(db, rc))
        return DatabaseError(SQLITE_FULL, context + "the disk is full");
    return DatabaseError(PrimaryCode(rc), context + message);
}

// The connection waits this long for a lock held by another connection before reporting it busy.
constexpr int BusyTimeoutMs = 5000;

// A tied log is checkpointed once it holds this many pages, SQLite's own default.
constexpr int CheckpointPages = 1000;

} // namespace

// ---- Statement ----

Statement::Statement(Database& database, std::string_view sql) {
    sqlite3* db = database.Handle();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
    if (rc != SQLITE_OK)
        database.Fail(rc, "preparing '" + std::string(sql) + "'");
    if (stmt_ == nullptr)
        throw DatabaseError(SQLITE_MISUSE, "no SQL statement in '" + std::string(sql) + "'");
    // Anything after the first statement would silently never run.
    const char* end = sql.data() + sql.size();
    for (const char* p = tail; p != nullptr && p < end; ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw DatabaseError(SQLITE_MISUSE, "a statement holds one SQL command; extra text in '" +
                                                   std::string(sql) + "'");
        }
    }
    database_ = &database;
    database_->Register(this);
}

Statement::~Statement() {
    if (database_ != nullptr)
        database_->Unregister(this);
    Finalize();
}

Statement::Statement(Statement&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)),
      hasRow_(std::exchange(other.hasRow_, false)) {
    if (database_ != nullptr) {
        database_->Unregister(&other);
        database_->Register(this);
    }
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this == &other)
        return *this;
    if (database_ != nullptr)
        database_->Unregister(this);
    Finalize();
    database_ = std::exchange(other.database_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    hasRow_ = std::exchange(other.hasRow_, false);
    if (database_ != nullptr) {
        database_->Unregister(&other);
        database_->Register(this);
    }
    return *this;
}

void Statement::Finalize() {
    if (stmt_ != nullptr)
        sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    database_ = nullptr;
    hasRow_ = false;
}

sqlite3_stmt* Statement::Handle() const {
    if (stmt_ == nullptr)
        throw DatabaseError(SQLITE_MISUSE, "the statement was finalized because its database was closed");
    return stmt_;
}

void Statement::CheckBind(int rc, int index) {
    if (rc != SQLITE_OK)
        database_->Fail(rc,
                        "binding parameter " + std::to_string(index) + " of '" + sqlite3_sql(stmt_) + "'");
}

Statement& Statement::Bind(int index, int64_t value) {
    CheckBind(sqlite3_bind_int64(Handle(), index, value), index);
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    CheckBind(sqlite3_bind_double(Handle(), index, value), index);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    // SQLite binds NULL for a null pointer; an empty view must stay an empty string.
    const char* data = value.data() != nullptr ? value.data() : "";
    CheckBind(sqlite3_bind_text64(Handle(), index, data, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8), index);
    return *this;
}

Statement& Statement::Bind(int index, std::nullptr_t) {
    CheckBind(sqlite3_bind_null(Handle(), index), index);
    return *this;
}

void Statement::ClearBindings() {
    sqlite3_clear_bindings(Handle());
}

bool Statement::Step() {
    sqlite3_stmt* stmt = Handle();
    const int rc = sqlite3_step(stmt);
    hasRow_ = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return hasRow_;
    const std::string message = sqlite3_errmsg(database_->Handle());
    const std::string sql = sqlite3_sql(stmt);
    // A failed statement must be reset before it can run again.
    sqlite3_reset(stmt);
    throw MakeError(
        database_->Handle(), rc,
        "SQLite error in '" + database_->File().string() + "' while running '" + sql + "': ", message);
}

void Statement::Reset() {
    // The code returned repeats the last Step's failure, which Step has already thrown.
    sqlite3_reset(Handle());
    hasRow_ = false;
}

int Statement::ColumnCount() const {
    return sqlite3_column_count(Handle());
}

void Statement::CheckColumn(int column) const {
    if (!hasRow_)
        throw DatabaseError(SQLITE_MISUSE, "no row to read: Step() has not returned a row");
    if (column < 0 || column >= ColumnCount())
        throw IndexOutOfRangeError("column " + std::to_string(column) + " is out of range for '" +
                                   sqlite3_sql(stmt_) + "'");
}

ColumnType Statement::GetColumnType(int column) const {
    CheckColumn(column);
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Float;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        return ColumnType::Null;
    }
}

int64_t Statement::ColumnInt64(int column) const {
    CheckColumn(column);
    return sqlite3_column_int64(stmt_, column);
}

double Statement::ColumnDouble(int column) const {
    CheckColumn(column);
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::ColumnText(int column) const {
    CheckColumn(column);
    // Text first, then bytes: that order gives the length of the text form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return text != nullptr ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// ---- Database ----

Database::Database(std::filesystem::path file, OpenMode mode) : file_(std::move(file)) {
    int flags =
        mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == OpenMode::Memory)
        flags |= SQLITE_OPEN_MEMORY;
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(mode == OpenMode::Memory ? ":memory:" : file_.string().c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const DatabaseError error =
            MakeError(db, rc, "SQLite error in '" + file_.string() + "' while opening: ", message);
        sqlite3_close_v2(db);
        throw error;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    // Nothing else may share an exclusive connection's file, so waiting for a lock would only delay the
    // report that someone else has it.
    sqlite3_busy_timeout(db_, mode == OpenMode::Exclusive ? 0 : BusyTimeoutMs);
    if (mode == OpenMode::ReadOnly) {
        // Where file locks always succeed (the browser's file system) the last close of even a read-only
        // connection would checkpoint and delete the -wal and -shm.
        KeepLogOnClose(db_);
        return;
    }
    if (mode == OpenMode::Memory)
        return;
    try {
        // Before the switch to WAL, so the WAL index lives in this connection's memory and the lock
        // taken by the first read below is held until Close.
        if (mode == OpenMode::Exclusive)
            Execute("PRAGMA locking_mode=EXCLUSIVE");
        // SQLite falls back to read-only for a write-protected file; every later write would fail.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw DatabaseError(SQLITE_READONLY,
                                "SQLite error in '" + file_.string() + "': the file is read-only");
        {
            // The first read of the file happens here, so this is where a non-database is detected.
            Statement journal(*this, "PRAGMA journal_mode=WAL");
            if (!journal.Step() || journal.ColumnText(0) != "wal")
                throw DatabaseError(SQLITE_ERROR,
                                    "SQLite error in '" + file_.string() + "': could not switch to WAL mode");
        }
        Execute("PRAGMA synchronous=FULL");
    } catch (...) {
        // Nothing of this connection's is in the log: a checkpoint would only apply what it found there to
        // a file that may be about to be judged damaged.
        statements_.clear();
        KeepLogOnClose(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

Database::~Database() {
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

sqlite3* Database::Handle() const {
    if (db_ == nullptr)
        throw DatabaseError(SQLITE_MISUSE, "the database '" + file_.string() + "' is closed");
    return db_;
}

void Database::Fail(int rc, const std::string& action) const {
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    throw MakeError(db_, rc, "SQLite error in '" + file_.string() + "' while " + action + ": ", message);
}

void Database::Execute(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return;
    const std::string message = error != nullptr ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw MakeError(db_, rc,
                    "SQLite error in '" + file_.string() + "' while running '" + sql + "': ", message);
}

bool Database::InTransaction() const {
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

void Database::EnsureTransaction() {
    // Asking SQLite rather than keeping a flag: a failed statement can roll the transaction back.
    // IMMEDIATE takes the write lock now, so a later write in the frame cannot fail to upgrade.
    if (InTransaction())
        return;
    Execute("BEGIN IMMEDIATE");
    if (logTied_)
        StampTransaction();
}

void Database::StampTransaction() {
    if (!stamp_) {
        Statement read(*this, "PRAGMA user_version");
        read.Step();
        const auto current = static_cast<uint32_t>(read.ColumnInt64(0));
        stamp_ = newGeneration_ ? WalPairing::NextGeneration(current) : current;
        newGeneration_ = false;
    }
    // Written even when unchanged: it puts page 1 into the commit, and so at the head of a new log.
    Execute("PRAGMA user_version = " + std::to_string(static_cast<int32_t>(*stamp_)));
}

void Database::TieLogToFile() {
    // Our own hook replaces SQLite's automatic checkpoint, so a new log generation starts only here.
    sqlite3_wal_hook(Handle(), &Database::OnCommitToLog, this);
    logTied_ = true;
    stamp_.reset();
    newGeneration_ = Checkpoint();
}

bool Database::Checkpoint() {
    int logPages = -1;
    int copiedPages = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, &logPages, &copiedPages);
    return rc == SQLITE_OK && logPages == 0;
}

int Database::OnCommitToLog(void* self, sqlite3*, const char*, int pages) {
    auto* database = static_cast<Database*>(self);
    // A checkpoint the disk refuses leaves the log as it was, to be tried after a later commit.
    if (pages >= CheckpointPages && database->Checkpoint()) {
        database->stamp_.reset();
        database->newGeneration_ = true;
    }
    return SQLITE_OK;
}

void Database::CommitFrame() {
    if (InTransaction())
        Execute("COMMIT");
}

void Database::Close() {
    if (db_ == nullptr)
        return;
    // A statement left running would keep the connection from closing cleanly.
    std::vector<Statement*> statements(statements_.begin(), statements_.end());
    statements_.clear();
    for (Statement* statement : statements)
        statement->Finalize();

    std::optional<DatabaseError> error;
    if (InTransaction()) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            error = MakeError(db_, rc, "SQLite error in '" + file_.string() + "' while committing on close: ",
                              message != nullptr ? message : sqlite3_errmsg(db_));
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_free(message);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (error)
        throw *error;
}

void Database::CloseWithoutCheckpoint() {
    if (db_ == nullptr)
        return;
    if (InTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    KeepLogOnClose(db_);
    Close();
}

void Database::CopyTo(Database& target) {
    sqlite3_backup* backup = sqlite3_backup_init(target.Handle(), "main", Handle(), "main");
    if (backup == nullptr)
        target.Fail(sqlite3_errcode(target.Handle()), "starting a copy of '" + file_.string() + "'");
    // One step over every page keeps the target's write lock, and so its transaction, for the whole copy.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        target.Fail(stepped, "copying '" + file_.string() + "' into it");
    if (finished != SQLITE_OK)
        target.Fail(finished, "finishing a copy of '" + file_.string() + "'");
    // The copy wrote page 1 with this side's stamp: the target's next transactions keep it, so the stamp
    // never changes within a log generation.
    target.stamp_.reset();
    target.newGeneration_ = false;
}

void Database::SetLockWait(int milliseconds) {
    sqlite3_busy_timeout(Handle(), milliseconds);
}

int64_t Database::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(Handle());
}

int Database::Changes() const {
    return sqlite3_changes(Handle());
}

int64_t Database::TotalChanges() const {
    return sqlite3_total_changes64(Handle());
}

} // namespace engine
