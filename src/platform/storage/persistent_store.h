#pragma once
// The game's saved progress: text keys and 32-bit integers in one SQLite file
// (<data dir>/babyhouse.db). Every write is committed before SetInt returns; reads come from a
// cache kept in step with the file, so the HUD can read cash every frame for free.

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bh {

class PersistentStore {
  public:
    using Values = std::vector<std::pair<std::string, int>>;
    // Told about every commit to the file: Begin just before it, Committed once it is in the file
    // (it then survives the process being killed). A crash harness reports writes through this.
    enum class WritePhase { Begin, Committed };
    using WriteObserver = std::function<void(WritePhase, const Values&)>;

    PersistentStore();
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    // Opens or creates <dataDir>/babyhouse.db (creating dataDir with parents if missing). A damaged
    // file is moved aside and a fresh store started; a file of the layout older versions made is
    // migrated. Returns false with a reason in *error when the directory cannot be created or
    // written, or when the file is another version's layout (left untouched); the store then
    // keeps values in memory only.
    bool Open(const std::string& dataDir, std::string* error);
    bool IsOpen() const { return db_ != nullptr; }
    void Close();

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key) const;  // 0 when absent
    void SetInt(const std::string& key, int value);
    // Writes every pair in one transaction: after a crash the file holds all of them or none
    // (a purchase takes the cash and gives the character together).
    void SetInts(const Values& values);
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Deletes every key that `keep` does not accept and writes `values`, all in one transaction:
    // after a crash the file holds the old contents or the new, never a mix. False (with an
    // error line, nothing changed) when the file refused.
    bool ReplaceAll(const Values& values, const std::function<bool(const std::string&)>& keep);
    std::vector<std::pair<std::string, int>> All() const;  // sorted by key
    const std::string& Path() const { return path_; }

    // Runs SQLite's full integrity check on a database file; *detail gets its findings.
    static bool CheckIntegrity(const std::string& dbPath, std::string* detail);

    // The process-wide store the game uses (the app opens it at start-up).
    static PersistentStore& Main();

  private:
    struct Failure;

    bool OpenOrStartFresh(std::string* reason);
    bool OpenFile(Failure* failure);
    bool Configure(Failure* failure);
    bool QuickCheck(Failure* failure);
    bool CheckLayout(Failure* failure);
    bool PrepareStatements(Failure* failure);
    bool LoadCache(Failure* failure);
    void CloseHandles();
    bool MoveAside(std::string* movedTo, std::string* error) const;
    bool Execute(sqlite3_stmt* stmt, const std::string& what);
    bool Upsert(const std::string& key, int value, const std::string& what);
    bool Commit(const Values& changes, const std::string& what);
    bool RunSql(const char* sql, const std::string& what);
    void WarnIfMemoryOnly(const std::string& what);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unordered_map<std::string, int> cache_;
    bool warnedMemoryOnly_ = false;
    WriteObserver observer_;
};

}  // namespace bh
