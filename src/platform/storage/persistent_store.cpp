#include "platform/storage/persistent_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/scene/engine_context.h"
#include "platform/system/log.h"

namespace bh {

namespace fs = std::filesystem;

// Why an open attempt failed: SQLite's primary result code tells damage apart from other faults;
// `refused` marks a sound file this version cannot use (another version's layout).
struct PersistentStore::Failure {
    int code = SQLITE_OK;
    std::string message;
    bool refused = false;
};

namespace {

constexpr const char* kFileName = "babyhouse.db";
// Long enough to ride out a checkpoint by another connection, short enough not to hang a frame
// for ever if something holds the file.
constexpr int kBusyTimeoutMs = 1000;

// The store's layout and its number (PRAGMA user_version). Files from before the number was kept
// hold 0 and the same table; they are migrated by recording the number. Any other layout, and any
// higher number (a newer version of the game), is refused and left exactly as it is.
constexpr int kLayoutVersion = 1;
constexpr const char* kTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kKeyIndex = "sqlite_autoindex_prefs_1";
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kSelectAllSql = "SELECT key, value FROM prefs";

// What the file holds is damaged: not a database, or one whose pages or indexes are broken. Such a
// file is moved aside. A sound file of another format or layout is no damage: it is refused.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, std::size_t(bytes)) : std::string();
}

// Runs one statement and collects the first column of every row; returns SQLite's result code.
int QueryRows(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows) rows->push_back(ColumnString(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SetCheckpointOnClose(sqlite3* db, bool enabled) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

bool BindKey(sqlite3_stmt* stmt, const std::string& key) {
    // The key outlives the step, so SQLite need not copy it.
    return sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A free name for the damaged file and its companions: <file>.corrupt-<seconds>[-<n>].
fs::path FreeAsideName(const fs::path& file) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    std::string base = file.string() + ".corrupt-" + std::to_string(seconds);
    std::string name = base;
    for (int n = 2; Exists(name) || Exists(name + "-wal") || Exists(name + "-shm"); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

bool CreateDataDir(const fs::path& dir, std::string* error) {
    if (dir.empty()) {
        *error = "no data directory given";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        *error = "cannot create data directory " + dir.string() + ": " + ec.message();
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        *error = "data directory " + dir.string() + " is not a directory";
        return false;
    }
    return true;
}

}  // namespace

PersistentStore::PersistentStore() = default;

PersistentStore::~PersistentStore() {
    Close();
}

PersistentStore& PersistentStore::Main() {
    return EngineContext::Current().store();
}

bool PersistentStore::Open(const std::string& dataDir, std::string* error) {
    Close();
    path_ = (fs::path(dataDir) / kFileName).string();
    std::string reason;
    if (!CreateDataDir(dataDir, &reason) || !OpenOrStartFresh(&reason)) {
        if (error)
            *error = reason;
        else
            Log::Error("Persistent store: " + reason);
        return false;
    }
    Log::Info("Persistent store opened " + path_ + " (" + std::to_string(cache_.size()) + " keys)");
    return true;
}

bool PersistentStore::OpenOrStartFresh(std::string* reason) {
    Failure failure;
    if (!OpenFile(&failure) && !failure.refused && IsDamage(failure.code)) {
        std::string movedTo;
        if (!MoveAside(&movedTo, reason)) {
            *reason = "cannot open " + path_ + ": damaged (" + failure.message + ") and " + *reason;
            return false;
        }
        Log::Error(std::string("Persistent store ") + kFileName + " was damaged (" +
                   failure.message + "); moved aside to " + movedTo + " and started a fresh store");
        failure = Failure{};
        OpenFile(&failure);
    }
    if (!IsOpen()) *reason = "cannot open " + path_ + ": " + failure.message;
    return IsOpen();
}

// One attempt at the file: on failure every handle is released and the cache left empty.
bool PersistentStore::OpenFile(Failure* failure) {
    // Reading a file in write-ahead mode makes its log and index files; a file refused here must
    // be left as found, so those that were not there before go again.
    const bool hadLog = Exists(path_ + "-wal"), hadIndex = Exists(path_ + "-shm");
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // Until the file has passed its checks nothing may write to it, and closing must not fold
        // a log into it or delete the log: a damaged store is moved aside exactly as found.
        SetCheckpointOnClose(db_, false);
        if (sqlite3_db_readonly(db_, "main") == 1) {
            failure->code = SQLITE_READONLY;
            failure->message = "the database file is read-only";
        } else if (QuickCheck(failure) && CheckLayout(failure) && Configure(failure) &&
                   PrepareStatements(failure) && LoadCache(failure)) {
            SetCheckpointOnClose(db_, true);
            return true;
        }
    } else {
        failure->code = rc;
        failure->message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    CloseHandles();
    cache_.clear();
    if (failure->refused || !IsDamage(failure->code)) {  // damage is moved aside with them
        std::error_code ec;
        if (!hadLog) fs::remove(path_ + "-wal", ec);
        if (!hadIndex) fs::remove(path_ + "-shm", ec);
    }
    return false;
}

bool PersistentStore::Configure(Failure* failure) {
    // WAL with synchronous=NORMAL: a commit is in the file system when the call returns (it
    // survives the process being killed) without waiting for the disk on every write.
    std::vector<std::string> mode;
    int rc = QueryRows(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK) rc = QueryRows(db_, "PRAGMA synchronous=NORMAL", nullptr);
    if (rc != SQLITE_OK) {
        *failure = Failure{rc, sqlite3_errmsg(db_)};
        return false;
    }
    if (mode.empty() || mode[0] != "wal") {
        Log::Warning("Persistent store could not use write-ahead logging (journal mode " +
                     (mode.empty() ? std::string("unknown") : mode[0]) + ")");
    }
    return true;
}

bool PersistentStore::QuickCheck(Failure* failure) {
    std::vector<std::string> rows;
    // The full check: the quick one does not compare an index with its table, and a key index
    // that has lost rows makes saves add second rows for one key. The store is a few dozen rows.
    int rc = QueryRows(db_, "PRAGMA integrity_check", &rows);
    if (rc != SQLITE_OK) {
        *failure = Failure{rc, sqlite3_errmsg(db_)};
        return false;
    }
    if (rows.size() != 1 || rows[0] != "ok") {
        *failure = Failure{SQLITE_CORRUPT, "integrity check: " +
                                               (rows.empty() ? std::string("no answer") : rows[0])};
        return false;
    }
    return true;
}

// Read only: a file refused here is left byte for byte as it was.
bool PersistentStore::CheckLayout(Failure* failure) {
    std::vector<std::string> version, entries;
    int rc = QueryRows(db_, "PRAGMA user_version", &version);
    // Every schema entry about the table (itself, its indexes, its triggers) with its text.
    if (rc == SQLITE_OK)
        rc = QueryRows(db_,
                       "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master "
                       "WHERE tbl_name = 'prefs' ORDER BY type, name",
                       &entries);
    if (rc != SQLITE_OK) {
        *failure = Failure{rc, sqlite3_errmsg(db_)};
        return false;
    }
    const int number = version.empty() ? 0 : std::atoi(version[0].c_str());
    const std::vector<std::string> known = {std::string("index ") + kKeyIndex + " ",
                                            std::string("table prefs ") + kTableSql};
    std::string problem;
    if (number > kLayoutVersion)
        problem = "it was made by a newer version of the game (store layout " +
                  std::to_string(number) + "; this version knows " +
                  std::to_string(kLayoutVersion) + ")";
    else if (number < 0)
        problem = "its store layout number is " + std::to_string(number);
    else if (!entries.empty() && entries != known)
        problem =
            "its prefs table is laid out differently from any this game has made (" +
            (entries.back().size() > 200 ? entries.back().substr(0, 200) + "..." : entries.back()) +
            ")";
    if (problem.empty()) return true;
    *failure = Failure{SQLITE_ERROR, problem + "; it was left as it was", true};
    return false;
}

bool PersistentStore::PrepareStatements(Failure* failure) {
    // A new file gets the table; a file from before layouts were numbered gets its number. One
    // transaction: a crash leaves either the old file or the migrated one.
    int rc = QueryRows(db_, "BEGIN IMMEDIATE", nullptr);
    if (rc == SQLITE_OK) rc = QueryRows(db_, kCreateSql, nullptr);
    if (rc == SQLITE_OK)
        rc = QueryRows(db_, ("PRAGMA user_version = " + std::to_string(kLayoutVersion)).c_str(),
                       nullptr);
    if (rc == SQLITE_OK) rc = QueryRows(db_, "COMMIT", nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsertSql, &upsert_}, {kDeleteSql, &delete_}, {kDeleteAllSql, &deleteAll_}};
    for (const auto& [sql, stmt] : statements) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    }
    if (rc != SQLITE_OK) *failure = Failure{rc, sqlite3_errmsg(db_)};
    return rc == SQLITE_OK;
}

bool PersistentStore::LoadCache(Failure* failure) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAllSql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = ColumnString(stmt, 0);
        sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        if (value < INT_MIN || value > INT_MAX) {
            Log::Warning("Persistent store value of " + key + " is out of range (" +
                         std::to_string(value) + "); clamped");
            value = std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX);
        }
        cache_[key] = int(value);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return true;
    *failure = Failure{rc, sqlite3_errmsg(db_)};
    return false;
}

void PersistentStore::Close() {
    CloseHandles();
    cache_.clear();
    warnedMemoryOnly_ = false;
}

void PersistentStore::CloseHandles() {
    for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    // The last connection to close checkpoints the log back into the main file.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PersistentStore::MoveAside(std::string* movedTo, std::string* error) const {
    fs::path file(path_);
    fs::path aside = FreeAsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    // The log and index belong with the damaged file: left behind they would be replayed into
    // the fresh one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = path_ + suffix;
        if (!ec && Exists(companion)) fs::rename(companion, aside.string() + suffix, ec);
    }
    if (ec) {
        *error = "could not be moved aside to " + aside.string() + ": " + ec.message();
        return false;
    }
    *movedTo = aside.filename().string();
    return true;
}

bool PersistentStore::Execute(sqlite3_stmt* stmt, const std::string& what) {
    int rc = sqlite3_step(stmt);
    std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    // A failed commit may leave a transaction open; end it so the next write starts clean.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("Persistent store could not " + what + ": " + message);
    return false;
}

void PersistentStore::WarnIfMemoryOnly(const std::string& what) {
    if (warnedMemoryOnly_) return;
    warnedMemoryOnly_ = true;
    Log::Error("Persistent store is not open; " + what +
               " is kept in memory only and will be lost at exit");
}

bool PersistentStore::HasKey(const std::string& key) const {
    return cache_.count(key) != 0;
}

int PersistentStore::GetInt(const std::string& key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? 0 : it->second;
}

void PersistentStore::SetInt(const std::string& key, int value) {
    // Rewriting what the file holds is common and must cost nothing, not even an allocation.
    auto it = cache_.find(key);
    if (IsOpen() && it != cache_.end() && it->second == value) return;
    SetInts({{key, value}});
}

void PersistentStore::SetInts(const Values& values) {
    std::string what = "save";
    for (const auto& pair : values)
        what += " " + pair.first;
    if (!IsOpen()) {
        WarnIfMemoryOnly(what);
        for (const auto& [key, value] : values)
            cache_[key] = value;
        return;
    }
    // Only what the file does not hold already; of two pairs for one key the later one counts.
    Values changes;
    for (const auto& [key, value] : values) {
        std::erase_if(changes, [&k = key](const auto& change) { return change.first == k; });
        auto it = cache_.find(key);
        if (it == cache_.end() || it->second != value) changes.emplace_back(key, value);
    }
    if (changes.empty()) return;
    if (observer_) observer_(WritePhase::Begin, changes);
    if (!Commit(changes, what)) return;
    for (const auto& [key, value] : changes)
        cache_[key] = value;
    if (observer_) observer_(WritePhase::Committed, changes);
}

bool PersistentStore::Commit(const Values& changes, const std::string& what) {
    if (changes.size() == 1) return Upsert(changes[0].first, changes[0].second, what);
    if (!RunSql("BEGIN IMMEDIATE", what)) return false;
    for (const auto& [key, value] : changes)
        if (!Upsert(key, value, what)) return false;  // rolled back already
    if (RunSql("COMMIT", what)) return true;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool PersistentStore::Upsert(const std::string& key, int value, const std::string& what) {
    if (!BindKey(upsert_, key) || sqlite3_bind_int(upsert_, 2, value) != SQLITE_OK) {
        Log::Error("Persistent store could not " + what + ": " + sqlite3_errmsg(db_));
        sqlite3_clear_bindings(upsert_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return Execute(upsert_, what);
}

bool PersistentStore::RunSql(const char* sql, const std::string& what) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    Log::Error("Persistent store could not " + what + ": " +
               (message ? std::string(message) : std::string(sqlite3_errstr(rc))));
    sqlite3_free(message);
    return false;
}

void PersistentStore::DeleteKey(const std::string& key) {
    std::string what = "delete " + key;
    if (!IsOpen()) {
        WarnIfMemoryOnly(what);
        cache_.erase(key);
        return;
    }
    if (!HasKey(key)) return;  // the cache mirrors the file, so there is nothing to remove
    if (!BindKey(delete_, key)) {
        Log::Error("Persistent store could not " + what + ": " + sqlite3_errmsg(db_));
        sqlite3_clear_bindings(delete_);
        return;
    }
    if (Execute(delete_, what)) cache_.erase(key);
}

void PersistentStore::DeleteAll() {
    if (!IsOpen()) {
        WarnIfMemoryOnly("clearing all keys");
        cache_.clear();
        return;
    }
    if (Execute(deleteAll_, "delete all keys")) cache_.clear();
}

bool PersistentStore::ReplaceAll(const Values& values,
                                 const std::function<bool(const std::string&)>& keep) {
    const std::string what = "replace the saved progress";
    std::vector<std::string> gone;
    for (const auto& [key, value] : cache_)
        if (!keep(key)) gone.push_back(key);
    if (!IsOpen()) {
        WarnIfMemoryOnly(what);
        for (const std::string& key : gone)
            cache_.erase(key);
        for (const auto& [key, value] : values)
            cache_[key] = value;
        return true;
    }
    if (observer_) observer_(WritePhase::Begin, values);
    if (!RunSql("BEGIN IMMEDIATE", what)) return false;
    for (const std::string& key : gone) {
        if (!BindKey(delete_, key)) {
            Log::Error("Persistent store could not " + what + ": " + sqlite3_errmsg(db_));
            sqlite3_clear_bindings(delete_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        if (!Execute(delete_, what)) return false;  // rolled back already
    }
    for (const auto& [key, value] : values)
        if (!Upsert(key, value, what)) return false;  // rolled back already
    if (!RunSql("COMMIT", what)) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    for (const std::string& key : gone)
        cache_.erase(key);
    for (const auto& [key, value] : values)
        cache_[key] = value;
    if (observer_) observer_(WritePhase::Committed, values);
    return true;
}

std::vector<std::pair<std::string, int>> PersistentStore::All() const {
    std::vector<std::pair<std::string, int>> all(cache_.begin(), cache_.end());
    std::sort(all.begin(), all.end());
    return all;
}

bool PersistentStore::CheckIntegrity(const std::string& dbPath, std::string* detail) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    int rc = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = QueryRows(db, "PRAGMA integrity_check", &rows);
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    bool ok = rc == SQLITE_OK && rows.size() == 1 && rows[0] == "ok";
    if (detail) {
        detail->clear();
        if (rc != SQLITE_OK) *detail = message;
        for (const std::string& row : rows)
            *detail += (detail->empty() ? "" : "; ") + row;
    }
    return ok;
}

}  // namespace bh
