#include "engine/core/KeyValueStore.h"

#include "engine/core/Log.h"

#include <array>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <string_view>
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

std::unique_ptr<Database> OpenStore(const fs::path& file) {
    bool checked = false;
    if (fs::exists(file)) {
        // Judged on a read-only connection first: closing a read-write one checkpoints and removes the
        // -wal of a damaged file, which would change what is about to be moved aside.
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
    if (!checked)
        CheckStore(*db);
    if (!HasTable(*db))
        db->Execute(CreateTableSql);
    return db;
}

// Only what SQLite reads as a broken file, or a table of the wrong shape, is damage. Everything else
// (locked, read-only, unopenable, out of memory or disk) says nothing against the file: moving it aside
// would hide a healthy store.
bool IsDamaged(const DatabaseError& error) {
    return error.Code() == SQLITE_CORRUPT || error.Code() == SQLITE_NOTADB;
}

StoreUnavailableError Unavailable(const fs::path& file, const DatabaseError& error) {
    using Reason = StoreUnavailableError::Reason;
    if (error.Code() == SQLITE_BUSY || error.Code() == SQLITE_LOCKED)
        return StoreUnavailableError(Reason::InUse, "The key-value store '" + file.string() +
                                                        "' is in use by another process (is the game "
                                                        "already running on this data directory?).");
    return StoreUnavailableError(Reason::CannotWrite,
                                 "The key-value store '" + file.string() +
                                     "' cannot be opened for writing, so progress could not be saved; "
                                     "the file was left as it is (" +
                                     error.what() + ").");
}

bool PathExists(const fs::path& path) {
    return fs::exists(fs::symlink_status(path));
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Renames the file to "<file>.corrupt-N" with the first N not taken (never replacing an earlier one),
// and its WAL and shared-memory files alongside, so the set can still be opened and inspected.
fs::path MoveAside(const fs::path& file) {
    static constexpr std::array<const char*, 2> Companions{"-wal", "-shm"};
    for (int n = 1;; ++n) {
        const fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        bool taken = PathExists(target);
        for (const char* companion : Companions)
            taken = taken || PathExists(WithSuffix(target, companion));
        if (taken)
            continue;
        fs::rename(file, target);
        for (const char* companion : Companions) {
            if (PathExists(WithSuffix(file, companion)))
                fs::rename(WithSuffix(file, companion), WithSuffix(target, companion));
        }
        return target;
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

KeyValueStore::~KeyValueStore() {
    try {
        Close();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void KeyValueStore::Open() {
    try {
        if (file_.has_parent_path())
            fs::create_directories(file_.parent_path());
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
    queries_ = std::make_unique<Queries>(*db_);
}

KeyValueStore::Queries& KeyValueStore::GetQueries() const {
    if (queries_ == nullptr)
        throw EngineError("The key-value store '" + file_.string() + "' is closed.");
    return *queries_;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
    Statement& set = GetQueries().set;
    db_->EnsureTransaction();
    ResetOnExit reset(set);
    set.Bind(1, key).Bind(2, static_cast<int64_t>(ValueType::Int)).Bind(3, static_cast<int64_t>(value));
    set.Step();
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
    Statement& set = GetQueries().set;
    db_->EnsureTransaction();
    ResetOnExit reset(set);
    // SQLite stores a NaN as NULL; GetFloat turns that back into a NaN.
    set.Bind(1, key).Bind(2, static_cast<int64_t>(ValueType::Float)).Bind(3, static_cast<double>(value));
    set.Step();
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
    Statement& set = GetQueries().set;
    db_->EnsureTransaction();
    ResetOnExit reset(set);
    set.Bind(1, key).Bind(2, static_cast<int64_t>(ValueType::String)).Bind(3, value);
    set.Step();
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
    Statement& remove = GetQueries().remove;
    db_->EnsureTransaction();
    ResetOnExit reset(remove);
    remove.Bind(1, key);
    remove.Step();
}

void KeyValueStore::DeleteAll() {
    Statement& removeAll = GetQueries().removeAll;
    db_->EnsureTransaction();
    ResetOnExit reset(removeAll);
    removeAll.Step();
}

void KeyValueStore::Save() {
    if (IsOpen())
        db_->CommitFrame();
}

void KeyValueStore::EndFrame() {
    Save();
}

void KeyValueStore::Close() {
    queries_.reset();
    if (db_ != nullptr)
        db_->Close();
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
