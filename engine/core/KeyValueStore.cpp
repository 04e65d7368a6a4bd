#include "engine/core/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/core/WalPairing.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The type is stored beside the value: SQLite would otherwise let a float written as 3.0 and an int 3
// look alike to a reader, and reading a key as the wrong type must give the default.
enum class ValueType : int64_t { Int = 1, Float = 2, String = 3 };

constexpr const char* CreateTableSql = "CREATE TABLE key_values ("
                                       "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value"
                                       ") WITHOUT ROWID";

struct ExpectedColumn {
    std::string_view name;
    std::string_view type;
    bool primaryKey;
};
constexpr std::array<ExpectedColumn, 3> ExpectedColumns{{
    {"key", "TEXT", true},
    {"type", "INTEGER", false},
    {"value", "", false},
}};

// Resets the statement when the read or write is over, even when it throws, so no statement keeps a
// read transaction open or blocks the frame's commit.
class ResetOnExit {
public:
    explicit ResetOnExit(Statement& statement) : statement_(statement) {}
    ~ResetOnExit() {
        if (statement_.IsValid())
            statement_.Reset();
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    Statement& statement_;
};

[[noreturn]] void FailCorrupt(const Database& db, const std::string& problem) {
    throw DatabaseError(SQLITE_CORRUPT, "'" + db.File().string() + "': " + problem);
}

void CheckIntegrity(Database& db) {
    Statement check = db.Prepare("PRAGMA integrity_check");
    if (!check.Step())
        FailCorrupt(db, "the integrity check returned nothing");
    const std::string first = check.ColumnText(0);
    if (first != "ok")
        FailCorrupt(db, "the integrity check failed: " + first);
}

// False when the table does not exist yet; throws when something else has the name or the shape differs.
bool HasTable(Database& db) {
    {
        Statement kind = db.Prepare("SELECT type FROM sqlite_schema WHERE name = 'key_values'");
        if (!kind.Step())
            return false;
        if (kind.ColumnText(0) != "table")
            FailCorrupt(db, "'key_values' is a " + kind.ColumnText(0) + ", not a table");
    }
    Statement info = db.Prepare("PRAGMA table_info(key_values)");
    size_t count = 0;
    bool sameShape = true;
    while (info.Step()) {
        if (count < ExpectedColumns.size()) {
            const ExpectedColumn& expected = ExpectedColumns[count];
            sameShape = sameShape && info.ColumnText(1) == expected.name &&
                        info.ColumnText(2) == expected.type &&
                        (info.ColumnInt64(5) != 0) == expected.primaryKey;
        }
        ++count;
    }
    if (!sameShape || count != ExpectedColumns.size())
        FailCorrupt(db, "the table 'key_values' has the wrong shape");
    return true;
}

void CheckStore(Database& db) {
    CheckIntegrity(db);
    HasTable(db);
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The -wal and -shm as the start found them. Even a read-only look makes an empty -wal where there was
// none and rebuilds the -shm; a damaged set gets them back as they were before it is moved aside, so
// what is kept is byte for byte what was damaged.
class CompanionsAsFound {
public:
    explicit CompanionsAsFound(const fs::path& file)
        : wal_(WithSuffix(file, "-wal")), shm_(WithSuffix(file, "-shm")) {
        std::error_code error;
        walExisted_ = fs::exists(fs::symlink_status(wal_, error));
        if (fs::is_regular_file(shm_, error))
            shmBytes_ = ReadAll(shm_);
    }

    void Restore() const {
        std::error_code ignored;
        if (!walExisted_ && fs::is_regular_file(wal_, ignored) && fs::file_size(wal_, ignored) == 0)
            fs::remove(wal_, ignored);
        if (!shmBytes_) {
            fs::remove(shm_, ignored);
            return;
        }
        std::ofstream out(shm_, std::ios::binary | std::ios::trunc);
        out.write(shmBytes_->data(), static_cast<std::streamsize>(shmBytes_->size()));
    }

private:
    fs::path wal_;
    fs::path shm_;
    bool walExisted_ = false;
    std::optional<std::string> shmBytes_;
};

// Only what SQLite reads as a broken file, or a table of the wrong shape, is damage. Everything else
// (locked, read-only, unopenable, out of memory or disk) says nothing against the file: moving it aside
// would hide a healthy store.
bool IsDamaged(const DatabaseError& error) {
    return error.Code() == SQLITE_CORRUPT || error.Code() == SQLITE_NOTADB;
}

std::unique_ptr<Database> OpenCheckedStore(const fs::path& file) {
    bool checked = false;
    if (fs::exists(file)) {
        // Judged on a read-only connection first: a read-write one holds the write lock, and closing it
        // checkpoints and removes the -wal of a damaged file, which would change what is about to be moved
        // aside.
        try {
            Database probe(file, OpenMode::ReadOnly);
            probe.SetLockWait(0);
            CheckStore(probe);
            checked = true;
        } catch (const DatabaseError& e) {
            // A hot rollback journal or an unwritable -shm needs write access: let the real open decide.
            if (e.Code() != SQLITE_READONLY)
                throw;
        }
    }
    auto db = std::make_unique<Database>(file, OpenMode::Exclusive);
    try {
        if (!checked)
            CheckStore(*db);
        if (!HasTable(*db))
            db->Execute(CreateTableSql);
    } catch (const DatabaseError&) {
        db->CloseWithoutCheckpoint();
        throw;
    }
    return db;
}

std::unique_ptr<Database> OpenStore(const fs::path& file) {
    const CompanionsAsFound found(file);
    try {
        return OpenCheckedStore(file);
    } catch (const DatabaseError& e) {
        if (IsDamaged(e))
            found.Restore();
        throw;
    }
}

StoreUnavailableError Unavailable(const fs::path& file, const DatabaseError& error) {
    using Reason = StoreUnavailableError::Reason;
    if (error.Code() == SQLITE_BUSY || error.Code() == SQLITE_LOCKED)
        return StoreUnavailableError(Reason::InUse, "The key-value store '" + file.string() +
                                                        "' is in use by another process (is the game "
                                                        "already running on this data directory?).");
    if (error.Code() == SQLITE_FULL)
        return StoreUnavailableError(Reason::CannotWrite,
                                     "The key-value store '" + file.string() +
                                         "' cannot be opened: the disk is full. Free some space and start "
                                         "again; the file was left as it is (" +
                                         error.what() + ").");
    return StoreUnavailableError(Reason::CannotWrite,
                                 "The key-value store '" + file.string() +
                                     "' cannot be opened for writing, so progress could not be saved; "
                                     "the file was left as it is (" +
                                     error.what() + ").");
}

bool PathExists(const fs::path& path) {
    return fs::exists(fs::symlink_status(path));
}

constexpr std::array<const char*, 2> Companions{"-wal", "-shm"};

// "<file>.<kind>-N" with the first N that neither it nor a companion of it takes, so that nothing moved
// aside earlier is ever replaced.
fs::path FreeName(const fs::path& file, const std::string& kind) {
    for (int n = 1;; ++n) {
        const fs::path target = WithSuffix(file, "." + kind + "-" + std::to_string(n));
        bool taken = PathExists(target);
        for (const char* companion : Companions)
            taken = taken || PathExists(WithSuffix(target, companion));
        if (!taken)
            return target;
    }
}

void MoveCompanions(const fs::path& file, const fs::path& target) {
    for (const char* companion : Companions) {
        if (PathExists(WithSuffix(file, companion)))
            fs::rename(WithSuffix(file, companion), WithSuffix(target, companion));
    }
}

// Renames the file to "<file>.corrupt-N", and its WAL and shared-memory files alongside, so the set can
// still be opened and inspected.
fs::path MoveAside(const fs::path& file) {
    const fs::path target = FreeName(file, "corrupt");
    fs::rename(file, target);
    MoveCompanions(file, target);
    return target;
}

std::string KindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "a directory";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::block:
        return "a block device";
    case fs::file_type::character:
        return "a character device";
    default:
        return "not a regular file";
    }
}

// SQLite would wait for ever on a FIFO and read a device as if it were a file: anything at the store's
// names but a regular file (or nothing) stops the start before any of them is opened.
void RefuseWhatIsNotAFile(const fs::path& file) {
    for (const fs::path& path : {file, WithSuffix(file, Companions[0]), WithSuffix(file, Companions[1])}) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (status.type() == fs::file_type::regular || status.type() == fs::file_type::not_found)
            continue;
        // Through a stream: GCC 12 warns falsely (-Wrestrict) about the inlined string operations.
        std::ostringstream named;
        if (path == file)
            named << "it is ";
        else
            named << '\'' << path.string() << "' is ";
        const std::string what = named.str();
        throw StoreUnavailableError(
            StoreUnavailableError::Reason::CannotWrite,
            "The key-value store '" + file.string() + "' cannot be opened: " + what +
                (error ? "unreadable (" + error.message() + ")" : KindOf(status.type())) +
                ", not a regular file; it was left as it is.");
    }
}

// A -wal that was not written for the file beside it (its file was replaced or removed while a store had
// it open, and that store could not clean up) would be applied to this file by SQLite: it is moved to
// "<file>.orphan-N-wal", with the -shm, and the file is opened on its own.
void SetAsideForeignLog(const fs::path& file) {
    const fs::path wal = WithSuffix(file, Companions[0]);
    const std::optional<WalPairing::FirstFrame> first = WalPairing::ReadFirstFrame(wal);
    if (!first)
        return; // nothing SQLite would apply
    const std::optional<uint32_t> stamp = WalPairing::ReadFileStamp(file);
    if (stamp && WalPairing::Pairs(*stamp, *first))
        return;
    const fs::path target = FreeName(file, "orphan");
    MoveCompanions(file, target);
    Log::Warning("The key-value store's log '" + wal.string() + "' was not written for '" + file.string() +
                 "' (the file was replaced or removed while a game had it open): moved it to '" +
                 WithSuffix(target, Companions[0]).string() + "' without applying it.");
}

// What the disk or the file system can do to a store that was open and sound: fill up, fail, take the
// file away. Anything else (a misused statement, a constraint) is the caller's fault and is thrown.
bool IsStoreFault(const DatabaseError& error) {
    switch (error.Code()) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

// Finds the key's row; false when the key is missing or holds another type.
bool Find(Statement& get, const std::string& key, ValueType type) {
    get.Bind(1, key);
    return get.Step() && get.ColumnInt64(0) == static_cast<int64_t>(type);
}

} // namespace

struct KeyValueStore::Queries {
    explicit Queries(Database& db)
        : get(db, "SELECT type, value FROM key_values WHERE key = ?1"),
          set(db, "INSERT OR REPLACE INTO key_values (key, type, value) VALUES (?1, ?2, ?3)"),
          has(db, "SELECT 1 FROM key_values WHERE key = ?1"),
          remove(db, "DELETE FROM key_values WHERE key = ?1"), removeAll(db, "DELETE FROM key_values") {}

    Statement get;
    Statement set;
    Statement has;
    Statement remove;
    Statement removeAll;
};

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) {
    Open();
}

std::optional<KeyValueStore::FileId> KeyValueStore::IdOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

KeyValueStore::~KeyValueStore() {
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void KeyValueStore::Open() {
    if (file_.has_parent_path()) {
        std::error_code made;
        fs::create_directories(file_.parent_path(), made);
        if (made) {
            db_ = std::make_unique<Database>(file_, OpenMode::Memory);
            db_->Execute(CreateTableSql);
            queries_ = std::make_unique<Queries>(*db_);
            fault_ = Fault::NoFile;
            Log::Warning("Progress cannot be saved: the data directory '" + file_.parent_path().string() +
                         "' cannot be made (" + made.message() +
                         "). The game plays on and keeps its progress in memory until it quits.");
            return;
        }
    }
    try {
        RefuseWhatIsNotAFile(file_);
        SetAsideForeignLog(file_);
        try {
            db_ = OpenStore(file_);
        } catch (const DatabaseError& e) {
            if (!IsDamaged(e) || !PathExists(file_))
                throw Unavailable(file_, e);
            const fs::path movedTo = MoveAside(file_);
            Log::Error("The key-value store '" + file_.string() + "' could not be read (" + e.what() +
                       "); moved it to '" + movedTo.string() + "' and started a fresh store.");
            try {
                db_ = OpenStore(file_);
            } catch (const DatabaseError& fresh) {
                throw Unavailable(file_, fresh);
            }
        }
    } catch (const fs::filesystem_error& e) {
        throw StoreUnavailableError(StoreUnavailableError::Reason::CannotWrite,
                                    "The key-value store '" + file_.string() +
                                        "' could not be prepared: " + e.what());
    }
    db_->TieLogToFile();
    queries_ = std::make_unique<Queries>(*db_);
    fileId_ = IdOf(file_).value_or(FileId{});
    // The -shm of the start's read-only check, when it made one: this store's, though never used again.
    indexId_ = IdOf(WithSuffix(file_, Companions[1]));
    RememberCompanions();
}

void KeyValueStore::RememberCompanions() {
    // SQLite makes the -wal at the first write after opening and keeps it, emptied, until it closes.
    if (!logId_)
        logId_ = IdOf(WithSuffix(file_, Companions[0]));
}

void KeyValueStore::ReleaseLostFile(Database& connection) {
    connection.CloseWithoutCheckpoint();
    const std::array<std::pair<const char*, std::optional<FileId>>, 2> companions{
        {{Companions[0], logId_}, {Companions[1], indexId_}}};
    for (const auto& [suffix, id] : companions) {
        const fs::path path = WithSuffix(file_, suffix);
        if (id && IdOf(path) == id) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
    logId_.reset();
    indexId_.reset();
}

KeyValueStore::Queries& KeyValueStore::GetQueries() const {
    if (queries_ == nullptr)
        throw EngineError("The key-value store '" + file_.string() + "' is closed.");
    return *queries_;
}

template <class T> void KeyValueStore::Put(const std::string& key, int64_t type, T value) {
    Write([this, key, type, value = std::move(value)](Database&) {
        Statement& set = GetQueries().set;
        ResetOnExit reset(set);
        set.Bind(1, key).Bind(2, type).Bind(3, value);
        set.Step();
    });
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
    Put(key, static_cast<int64_t>(ValueType::Int), static_cast<int64_t>(value));
}

int32_t KeyValueStore::GetInt(const std::string& key, int32_t defaultValue) const {
    Statement& get = GetQueries().get;
    ResetOnExit reset(get);
    if (!Find(get, key, ValueType::Int) || get.GetColumnType(1) != ColumnType::Integer)
        return defaultValue;
    const int64_t value = get.ColumnInt64(1);
    // Only a file edited by hand can hold a wider integer; it is not a valid int of this store.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return defaultValue;
    return static_cast<int32_t>(value);
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    // SQLite stores a NaN as NULL; GetFloat turns that back into a NaN.
    Put(key, static_cast<int64_t>(ValueType::Float), static_cast<double>(value));
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    Statement& get = GetQueries().get;
    ResetOnExit reset(get);
    if (!Find(get, key, ValueType::Float))
        return defaultValue;
    switch (get.GetColumnType(1)) {
    case ColumnType::Float:
        return static_cast<float>(get.ColumnDouble(1));
    case ColumnType::Null:
        return std::numeric_limits<float>::quiet_NaN();
    default:
        return defaultValue;
    }
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Put(key, static_cast<int64_t>(ValueType::String), value);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    Statement& get = GetQueries().get;
    ResetOnExit reset(get);
    if (!Find(get, key, ValueType::String) || get.GetColumnType(1) != ColumnType::Text)
        return defaultValue;
    return get.ColumnText(1);
}

bool KeyValueStore::HasKey(const std::string& key) const {
    Statement& has = GetQueries().has;
    ResetOnExit reset(has);
    has.Bind(1, key);
    return has.Step();
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    GetQueries();
    std::vector<std::pair<std::string, int64_t>> keys;
    {
        Statement list(*db_, "SELECT key, type FROM key_values ORDER BY key");
        while (list.Step())
            keys.emplace_back(list.ColumnText(0), list.ColumnInt64(1));
    }
    // A value is readable when two reads with different defaults agree: a row of the wrong shape gives
    // the default, and is left out as a read leaves it out.
    auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    std::vector<Entry> entries;
    for (const auto& [key, type] : keys) {
        if (type == static_cast<int64_t>(ValueType::Int)) {
            if (const int32_t value = GetInt(key, 0); value == GetInt(key, 1))
                entries.push_back({key, value});
        } else if (type == static_cast<int64_t>(ValueType::Float)) {
            if (const float value = GetFloat(key, 0.f); same(value, GetFloat(key, 1.f)))
                entries.push_back({key, value});
        } else if (type == static_cast<int64_t>(ValueType::String)) {
            if (std::string value = GetString(key, ""); value == GetString(key, "-"))
                entries.push_back({key, std::move(value)});
        }
    }
    return entries;
}

void KeyValueStore::Set(const Entry& entry) {
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, int32_t>)
                SetInt(entry.key, value);
            else if constexpr (std::is_same_v<T, float>)
                SetFloat(entry.key, value);
            else
                SetString(entry.key, value);
        },
        entry.value);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    Write([this, key](Database&) {
        Statement& remove = GetQueries().remove;
        ResetOnExit reset(remove);
        remove.Bind(1, key);
        remove.Step();
    });
}

void KeyValueStore::DeleteAll() {
    Write([this](Database&) {
        Statement& removeAll = GetQueries().removeAll;
        ResetOnExit reset(removeAll);
        removeAll.Step();
    });
}

void KeyValueStore::Write(WriteOperation write) {
    GetQueries(); // a closed store refuses the write before anything is kept
    if (!IsSaving()) {
        db_->EnsureTransaction();
        write(*db_);
        return;
    }
    frameWrites_.push_back(std::move(write));
    try {
        db_->EnsureTransaction();
        frameWrites_.back()(*db_);
    } catch (const DatabaseError& e) {
        if (!IsStoreFault(e)) {
            frameWrites_.pop_back();
            throw;
        }
        KeepInMemory(FaultOf(e), e.what());
    }
}

void KeyValueStore::Save() {
    if (!IsOpen())
        return;
    // Committing into a file that is gone would report success for writes nobody can read again; and
    // once it is gone, the sooner its log goes, the less can reach a file put in its place.
    if (IsSaving() && !FileIsStillThere()) {
        KeepInMemory(Fault::FileLost, "");
        return;
    }
    if (!IsSaving() || !db_->InTransaction()) {
        db_->CommitFrame();
        frameWrites_.clear();
        return;
    }
    try {
        db_->CommitFrame();
        frameWrites_.clear();
        RememberCompanions();
    } catch (const DatabaseError& e) {
        if (!IsStoreFault(e))
            throw;
        KeepInMemory(FaultOf(e), e.what());
    }
}

void KeyValueStore::EndFrame() {
    Save();
    if (fault_ == Fault::DiskRefused && ++framesSinceTry_ >= kRetryFrames) {
        framesSinceTry_ = 0;
        TrySavingAgain();
    }
}

void KeyValueStore::Close() {
    if (IsOpen()) {
        Save();
        if (fault_ == Fault::DiskRefused)
            TrySavingAgain();
    }
    queries_.reset();
    if (db_ != nullptr)
        db_->Close();
    if (fileDb_ != nullptr) {
        // Its transaction was rolled back when the store moved to memory; what is left is SQLite's own
        // tidying of the file, which a full disk may refuse without harm to what the file holds.
        try {
            if (FileIsStillThere())
                fileDb_->Close();
            else
                ReleaseLostFile(*fileDb_);
        } catch (const DatabaseError&) {
        }
        fileDb_.reset();
    }
}

KeyValueStore::Fault KeyValueStore::FaultOf(const DatabaseError& error) {
    // A file that reads as damaged after it opened sound was changed under the game: writing the
    // in-memory copy over it later could hide what happened to it.
    return IsDamaged(error) ? Fault::FileLost : Fault::DiskRefused;
}

void KeyValueStore::KeepInMemory(Fault fault, const std::string& why) {
    // The frame's writes are replayed below, so nothing half-done stays in the file's connection.
    if (db_->InTransaction()) {
        try {
            db_->Execute("ROLLBACK");
        } catch (const DatabaseError&) {
        }
    }
    const bool fileGone = !FileIsStillThere();
    if (fileGone)
        fault = Fault::FileLost;
    queries_.reset();
    auto memory = std::make_unique<Database>(file_, OpenMode::Memory);
    copyIsComplete_ = true;
    try {
        db_->CopyTo(*memory);
    } catch (const DatabaseError& e) {
        // The file cannot even be read: go on from an empty store rather than stop, and never write this
        // partial copy over the file.
        copyIsComplete_ = false;
        memory = std::make_unique<Database>(file_, OpenMode::Memory);
        Log::Error("The key-value store '" + file_.string() + "' could not be read into memory (" + e.what() +
                   "); the game goes on from an empty store.");
    }
    if (!HasTable(*memory))
        memory->Execute(CreateTableSql);
    // A file damaged in place keeps its connection (and its lock) to the end; one replaced or removed
    // lets go of it now.
    if (fileGone)
        ReleaseLostFile(*db_);
    else
        fileDb_ = std::move(db_);
    db_ = std::move(memory);
    queries_ = std::make_unique<Queries>(*db_);
    fault_ = fault;
    framesSinceTry_ = 0;

    std::vector<WriteOperation> writes = std::move(frameWrites_);
    frameWrites_.clear();
    db_->EnsureTransaction();
    for (WriteOperation& write : writes)
        write(*db_);

    if (fault == Fault::FileLost)
        Log::Warning(
            "Progress cannot be saved: the key-value store '" + file_.string() +
            "' was removed, replaced or damaged while the game ran. The game plays on and keeps its progress "
            "in memory until it quits; nothing is written in the file's place.");
    else
        Log::Warning("Progress cannot be saved: the key-value store '" + file_.string() +
                     "' refused a write (" + why +
                     "). The game plays on and keeps its progress in memory; the file keeps what it last "
                     "saved, and the game saves again once the disk takes writes.");
}

bool KeyValueStore::TrySavingAgain() {
    if (!copyIsComplete_ || fileDb_ == nullptr)
        return false;
    if (!FileIsStillThere()) {
        fault_ = Fault::FileLost;
        ReleaseLostFile(*fileDb_);
        fileDb_.reset();
        return false;
    }
    try {
        db_->CommitFrame();
        db_->CopyTo(*fileDb_);
    } catch (const DatabaseError&) {
        // Still refused: the warning was given once, and the file is as it was.
        return false;
    }
    queries_.reset();
    db_->Close();
    db_ = std::move(fileDb_);
    queries_ = std::make_unique<Queries>(*db_);
    fault_ = Fault::None;
    Log::Info("The key-value store '" + file_.string() +
              "' takes writes again; the progress kept in memory is saved.");
    return true;
}

bool KeyValueStore::FileIsStillThere() const {
    return IdOf(file_) == fileId_;
}

bool KeyValueStore::IsOpen() const {
    return db_ != nullptr && db_->IsOpen();
}

Database& KeyValueStore::GetDatabase() {
    if (!IsOpen())
        throw EngineError("The key-value store '" + file_.string() + "' is closed.");
    return *db_;
}

} // namespace engine
