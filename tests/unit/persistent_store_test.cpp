/*
 * These tests drive a store of integer values under string keys, kept in a SQLite file, through
 * restarts, a killed writer, damaged files, foreign table layouts, unusable directories and writes
 * that fail. The fixture gives each test a temporary directory and one store. A test typically
 * prepares the file or directory, opens the store, changes values, then closes and reopens it so
 * that the answers have to come from disk. Results are judged by the store's answers, by the raw
 * files in the directory and by the error lines in the log, which is shared by the whole process
 * and so is cleared before each test.
 */
#include "platform/storage/persistent_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "platform/system/log.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

class PersistentStoreTest : public ::testing::Test {
  protected:
    // mkdtemp writes the final name over the X's in place, so the pattern has to be a writable
    // array. The tests provoke errors on purpose, hence the echo is off; clearing the log lets
    // ErrorLines count from zero.
    void SetUp() override {
        char pattern[] = "/tmp/bh-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr) << std::strerror(errno);
        root_ = pattern;
        dir_ = root_;
        Log::SetEcho(false);
        Log::Clear();
    }
    // The store is closed before its directory goes, so no open database loses its files. With an
    // error code, remove_all reports a failure there instead of throwing out of the teardown.
    void TearDown() override {
        store_.Close();
        Log::SetEcho(true);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
    // runs on with a store that is not open.
    void OpenOrFail() {
        std::string error;
        ASSERT_TRUE(store_.Open(dir_.string(), &error)) << error;
    }
    // Used before checking values that must have reached the file, since it ends the old
    // connection and opens the same directory afresh.
    void Reopen() {
        store_.Close();
        OpenOrFail();
    }

    // Lines of other levels are left out, so a test that expects no errors does not depend on what
    // else the store logs.
    static std::vector<std::string> ErrorLines() {
        std::vector<std::string> errors;
        for (const LogLine& line : Log::Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        return errors;
    }

    fs::path root_;  // removed after the test
    fs::path dir_;   // the data directory, root_ or below it
    PersistentStore store_;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The same count and seed give the same bytes on every run, so a failure with random damage can be
// repeated.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = char(rng() & 0xff);
    return bytes;
}

// ---------------------------------------------------------------------------------------------

TEST_F(PersistentStoreTest, ValuesSurviveRestart) {
    const std::vector<std::pair<std::string, int>> values = {
        {"cash", 1250},   {"negative", -42}, {"max", INT_MAX},
        {"min", INT_MIN}, {"zero", 0},       {"it's a \"quoted\" key; DROP TABLE prefs;--", 7},
        {"", 99},
    };
    dir_ /= "nested/data";  // Open creates the missing parents
    OpenOrFail();
    EXPECT_EQ(store_.Path(), (dir_ / "babyhouse.db").string());
    store_.SetInt("cash", 3);  // overwritten below
    for (const auto& [key, value] : values)
        store_.SetInt(key, value);
    Reopen();

    for (const auto& [key, value] : values) {
        EXPECT_TRUE(store_.HasKey(key)) << key;
        EXPECT_EQ(store_.GetInt(key), value) << key;
    }
    EXPECT_FALSE(store_.HasKey("absent"));
    EXPECT_EQ(store_.GetInt("absent"), 0);
    // All() is expected in key order. Pairs compare by key first and the keys here are unique, so
    // the values never decide; the empty key comes first.
    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store_.All(), sorted);

    store_.DeleteKey("max");
    // Deleting a key that is not there must be harmless: the count below drops by one, from 7 to
    // 6, and the test ends without an error line.
    store_.DeleteKey("absent");
    Reopen();
    EXPECT_FALSE(store_.HasKey("max"));
    EXPECT_EQ(store_.GetInt("min"), INT_MIN);
    EXPECT_EQ(store_.All().size(), values.size() - 1);

    store_.DeleteAll();
    Reopen();
    EXPECT_TRUE(store_.All().empty());
    EXPECT_TRUE(ErrorLines().empty());
}

// ---------------------------------------------------------------------------------------------

// The child acknowledges a write on the pipe only after SetInt has returned.
[[noreturn]] void RunWriter(const std::string& dataDir, const std::string& prefix, int ackFd) {
    // Each failure has its own exit code: 2 for opening, 3 for a value that does not read back, 4
    // for the pipe. _exit skips the exit handlers and buffered output the child inherited from the
    // test process. The loop has no end of its own, so a healthy writer stops only when it is
    // killed.
    Log::SetEcho(false);
    PersistentStore store;
    std::string error;
    if (!store.Open(dataDir, &error)) _exit(2);
    for (std::int32_t i = 0;; ++i) {
        std::string key = prefix + std::to_string(i);
        store.SetInt(key, i);
        if (!store.HasKey(key) || store.GetInt(key) != i) _exit(3);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

// Reads acknowledgements until `want` arrived (or end of pipe when want < 0).
void ReadAcks(int fd, int want, std::vector<std::int32_t>* acks) {
    // A read may end in the middle of a number, so the leftover bytes wait here for the next one:
    // 6 bytes give one value and leave 2 pending.
    std::string pending;
    char buffer[4096];
    // One read can bring more than was asked for, and the surplus is kept too, so the caller may
    // get more than `want` values but fewer only when the pipe ends or fails.
    while (want < 0 || int(acks->size()) < want) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, std::size_t(n));
        while (pending.size() >= sizeof(std::int32_t)) {
            std::int32_t value;
            std::memcpy(&value, pending.data(), sizeof value);
            acks->push_back(value);
            pending.erase(0, sizeof value);
        }
    }
}

// The rounds share one file and each uses its own key prefix. The acknowledged list grows from
// round to round, so the last round also proves that writes from the first survived three further
// kills.
TEST_F(PersistentStoreTest, CommittedWritesSurviveKill) {
    const int killAfter[] = {1, 37, 200, 1500};
    std::vector<std::pair<std::string, std::int32_t>> acknowledged;
    for (int round = 0; round < int(std::size(killAfter)); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string prefix = "r" + std::to_string(round) + "-k";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The fixture's store is closed at this point in every round, because a SQLite connection
        // must not be carried across a fork. The child opens its own.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(dir_.string(), prefix, fds[1]);
        }
        // The parent has to give up its copy of the write end. While it stayed open, the later
        // read to the end of the pipe would never return.
        close(fds[1]);
        std::vector<std::int32_t> acks;
        ReadAcks(fds[0], killAfter[round], &acks);
        // SIGKILL cannot be caught, so the writer gets no chance to close its store or tidy its
        // files. Waiting for it ensures that its end of the pipe is closed and its hold on the
        // database is gone before the file is opened here.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ReadAcks(fds[0], -1, &acks);  // sent before the kill, still in the pipe
        close(fds[0]);
        // Any other ending means the writer gave up early, and the status then carries the exit
        // code from RunWriter.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer stopped by itself, status " << status;
        ASSERT_GE(int(acks.size()), killAfter[round]);
        for (std::int32_t i : acks)
            acknowledged.emplace_back(prefix + std::to_string(i), i);

        // Only acknowledged keys are checked. A write cut off between SetInt and its
        // acknowledgement may or may not be in the file, and both are right.
        OpenOrFail();
        for (const auto& [key, value] : acknowledged) {
            ASSERT_TRUE(store_.HasKey(key)) << key;
            ASSERT_EQ(store_.GetInt(key), value) << key;
        }
        std::string detail;
        EXPECT_TRUE(PersistentStore::CheckIntegrity(store_.Path(), &detail)) << detail;
        store_.Close();
    }
    EXPECT_TRUE(ErrorLines().empty());
}

// ---------------------------------------------------------------------------------------------

struct Damage {
    const char* name;
    std::string db;
    std::string wal;  // a stale log beside it, when not empty
};

// The log and shared-memory companions moved along with a database are skipped, so each damaged
// store counts once.
std::set<std::string> AsideFiles(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("babyhouse.db.corrupt-") && !companion) names.insert(name);
    }
    return names;
}

// One key's row changed in place (a letter of "kkk...k7"), so the table and its key index no
// longer agree while every page stays well formed.
std::string KeyIndexOutOfStep(std::string db) {
    // The match is key 7 or a longer one that begins the same way, such as 70. Offset 79 is the
    // last of the 80 k's, so "...kk7" becomes "...kj7" with its length unchanged. Without a match
    // the bytes come back as they were, and the test then fails for want of an error line.
    std::size_t at = db.find(std::string(80, 'k') + "7");
    if (at != std::string::npos) db[at + 79] = 'j';
    return db;
}

TEST_F(PersistentStoreTest, DamagedFileIsMovedAsideAndStoreStartsFresh) {
    std::string realDb;
    {
        PersistentStore scratch;
        std::string error;
        fs::path scratchDir = dir_ / "scratch";
        ASSERT_TRUE(scratch.Open(scratchDir.string(), &error)) << error;
        // Long keys, 81 to 83 characters each, spread the rows over many pages, so that cutting
        // the file in half really loses some.
        for (int i = 0; i < 400; ++i)
            scratch.SetInt(std::string(80, 'k') + std::to_string(i), i);
        // Only the main file is copied, so the store is closed first; rows still sitting in the
        // write-ahead log would be missing from the copy.
        scratch.Close();
        realDb = ReadFile(scratchDir / "babyhouse.db");
        ASSERT_GT(realDb.size(), 16384u);
    }
    // The explicit length of 16 keeps the zero byte that ends SQLite's header text, which a plain
    // literal would drop. With 8176 random bytes after it, that file is 8192 bytes long.
    const Damage damages[] = {
        {"random bytes", RandomBytes(16384, 1), RandomBytes(5000, 2)},
        {"valid header, garbage after", std::string("SQLite format 3\0", 16) + RandomBytes(8176, 3),
         ""},
        {"truncated database", realDb.substr(0, realDb.size() / 2), ""},
        // Damage its quick check misses.
        {"key index out of step with its table", KeyIndexOutOfStep(realDb), ""},
    };
    // All in one directory, so the later ones also find earlier aside names taken.
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The previous round leaves the store open on the file that is about to be overwritten.
        store_.Close();
        WriteFile(dir_ / "babyhouse.db", damage.db);
        if (!damage.wal.empty()) WriteFile(dir_ / "babyhouse.db-wal", damage.wal);
        std::set<std::string> before = AsideFiles(dir_);
        Log::Clear();

        OpenOrFail();
        std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("babyhouse.db was damaged"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("moved aside to babyhouse.db.corrupt-"), std::string::npos);

        // Comparing the names before and after finds the one new file even though earlier rounds
        // have left theirs behind.
        std::set<std::string> after = AsideFiles(dir_);
        ASSERT_EQ(after.size(), before.size() + 1);
        std::string aside;
        for (const std::string& name : after) {
            if (!before.count(name)) aside = name;
        }
        EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];
        // The player's bytes are kept untouched for a later rescue.
        EXPECT_TRUE(ReadFile(dir_ / aside) == damage.db);
        // The stale log must move under the same new name as its database. Left in place, it would
        // lie beside the fresh file as if it belonged to it.
        if (!damage.wal.empty()) {
            EXPECT_TRUE(ReadFile(dir_ / (aside + "-wal")) == damage.wal);
        }

        EXPECT_TRUE(store_.All().empty());
        store_.SetInt("cash", 5);
        Reopen();
        EXPECT_EQ(store_.GetInt("cash"), 5);
        // Still the one line from the first opening: the fresh file reopened without a new
        // complaint.
        EXPECT_EQ(ErrorLines().size(), 1u);
    }
}

// ---------------------------------------------------------------------------------------------

// A store file made with the sqlite3 tool from `sql`, as another version of the game would have.
void MakeStore(const fs::path& file, const std::string& sql) {
    // The SQL stands inside double quotes for the shell, so it may hold single quotes but no
    // double quotes, dollar signs or backticks.
    std::string command = "sqlite3 '" + file.string() + "' \"" + sql + "\" >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::set<std::string> FileNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(PersistentStoreTest, TheLayoutOlderVersionsMadeIsMigratedAndUsedFully) {
    // As the game wrote it before layouts were numbered: write-ahead logging, layout number 0.
    MakeStore(dir_ / "babyhouse.db",
              "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT "
              "NULL); INSERT INTO prefs VALUES('cash', 1250), ('character 3', 1);");
    OpenOrFail();
    EXPECT_EQ(store_.GetInt("cash"), 1250);
    EXPECT_EQ(store_.GetInt("character 3"), 1);
    // One existing key, one new key and one deletion, so updating, inserting and deleting are each
    // tried on the migrated table.
    store_.SetInts({{"cash", 250}, {"character 4", 1}});
    store_.DeleteKey("character 3");
    Reopen();
    EXPECT_EQ(store_.All(), (PersistentStore::Values{{"cash", 250}, {"character 4", 1}}));
    store_.Close();
    // The number is read by a separate program, so it is what the file holds and not what the
    // store remembers. fgets keeps the line end, hence "1\n" below.
    FILE* pipe = popen(
        ("sqlite3 '" + (dir_ / "babyhouse.db").string() + "' 'PRAGMA user_version'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char number[16] = {};
    ASSERT_NE(fgets(number, sizeof number, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::string(number), "1\n") << "the file now carries its layout's number";
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(PersistentStoreTest, ALayoutOfAnotherVersionIsRefusedAndLeftAsItWas) {
    std::string realDb;
    {
        PersistentStore scratch;
        std::string error;
        ASSERT_TRUE(scratch.Open((root_ / "scratch").string(), &error)) << error;
        scratch.SetInt("cash", 5);
        scratch.Close();
        // Held in memory because the scratch directory is deleted with the rest when the first
        // case empties dir_. The last case swaps the single byte at offset 47 and leaves the size
        // as it was.
        realDb = ReadFile(root_ / "scratch/babyhouse.db");
    }
    // The columns are named so that the insert also fits a table with an extra one. Two cases go
    // without it: 1250 would break the check for values under 100, and the table without a key
    // column could not take it.
    const std::string rows = " INSERT INTO prefs(key, value) VALUES('cash', 1250);";
    struct Case {
        const char* name;
        std::string sql;    // made with the sqlite3 tool; or
        std::string bytes;  // these bytes as they are
        // A part of the message Open must give, so a refusal for some other reason does not pass.
        const char* says;
    } cases[] = {
        {"an extra column",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, changed INTEGER NOT "
         "NULL "
         "DEFAULT 0);" +
             rows,
         "", "laid out differently"},
        {"a check on the values",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL CHECK(value < 100));", "",
         "laid out differently"},
        {"unique values",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL UNIQUE);" + rows, "",
         "laid out differently"},
        {"no key column", "CREATE TABLE prefs(name TEXT, value INTEGER);", "",
         "laid out differently"},
        {"keys not unique", "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL);" + rows, "",
         "laid out differently"},
        {"a trigger that drops writes",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); CREATE TRIGGER t "
         "AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;" +
             rows,
         "", "laid out differently"},
        {"a newer layout number",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); PRAGMA "
         "user_version=2;" +
             rows,
         "", "newer version of the game (store layout 2"},
        {"a newer layout number in write-ahead mode",
         "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT "
         "NULL); PRAGMA user_version=7;" +
             rows,
         "", "store layout 7"},
        // SQLite itself refuses it: a schema format from a newer SQLite.
        {"a newer file format", "", realDb.substr(0, 47) + '\x05' + realDb.substr(48),
         "unsupported file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        if (c.bytes.empty())
            MakeStore(dir_ / "babyhouse.db", c.sql);
        else
            WriteFile(dir_ / "babyhouse.db", c.bytes);
        // Taken after the file is made and before Open touches it, so both comparisons at the end
        // cover everything the refused opening and the write after it did.
        const std::string before = ReadFile(dir_ / "babyhouse.db");
        const std::set<std::string> files = FileNames(dir_);
        Log::Clear();

        std::string error;
        EXPECT_FALSE(store_.Open(dir_.string(), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Writes are never reported as kept in the file.
        store_.SetInt("cash", 7);
        EXPECT_FALSE(store_.IsOpen());
        store_.Close();
        EXPECT_TRUE(ReadFile(dir_ / "babyhouse.db") == before) << "the file was changed";
        EXPECT_EQ(FileNames(dir_), files) << "nothing moved aside or added";
    }
}

// ---------------------------------------------------------------------------------------------

void ExpectMemoryOnly(PersistentStore& store) {
    // Expects a store with no file behind it and nothing written yet. Values are then kept for as
    // long as the object lives.
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.HasKey("cash"));
    EXPECT_EQ(store.GetInt("cash"), 0);
    // This counts lines of every level, so the second write must not log anything at all. The
    // notice belongs to the store object: each new store in the test below gives it again.
    std::size_t errorsBefore = Log::Lines().size();
    store.SetInt("cash", 10);
    store.SetInt("gems", 3);
    EXPECT_EQ(Log::Lines().size(), errorsBefore + 1) << "one error line for the first write";
    EXPECT_EQ(store.GetInt("cash"), 10);
    store.DeleteKey("gems");
    EXPECT_FALSE(store.HasKey("gems"));
    EXPECT_EQ(store.All(), (std::vector<std::pair<std::string, int>>{{"cash", 10}}));
    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
}

TEST_F(PersistentStoreTest, UnusableDirectoryFailsAndRunsFromMemory) {
    WriteFile(dir_ / "file", "not a directory");
    // A directory below a plain file, a path that is itself a plain file, and no path at all.
    const std::string dirs[] = {(dir_ / "file" / "sub").string(), (dir_ / "file").string(), ""};
    for (const std::string& dataDir : dirs) {
        SCOPED_TRACE(dataDir);
        PersistentStore store;
        std::string error;
        EXPECT_FALSE(store.Open(dataDir, &error));
        EXPECT_FALSE(error.empty());
        ExpectMemoryOnly(store);
    }
    PersistentStore neverOpened;
    ExpectMemoryOnly(neverOpened);
}

// ---------------------------------------------------------------------------------------------

// Caps the size of files this process may write, so the next commit fails like a full disk.
class FileSizeCap {
  public:
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the store
    // can handle. Only the soft limit is lowered, so it can be raised again without privileges.
    // The cap holds for the whole process, so keep its scope to the store calls under test.
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    // The limit is lifted before the old handler returns, so no write in between can meet the cap
    // with the signal's default action in force.
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(PersistentStoreTest, FailedWriteKeepsPreviousValue) {
    OpenOrFail();
    store_.SetInt("cash", 100);
    // With the cap at the log's present size, a commit that has to append to the log cannot fit.
    auto walSize = fs::file_size(store_.Path() + "-wal");
    {
        FileSizeCap cap(walSize);
        store_.SetInt("cash", 200);
        store_.SetInt("gems", 1);
    }
    EXPECT_EQ(store_.GetInt("cash"), 100);
    EXPECT_FALSE(store_.HasKey("gems"));
    std::vector<std::string> errors = ErrorLines();
    // One line for each failed write, unlike a store without a file, which speaks up only once.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("cash"), std::string::npos) << errors[0];

    Reopen();
    EXPECT_EQ(store_.GetInt("cash"), 100);
    EXPECT_FALSE(store_.HasKey("gems"));
    store_.SetInt("cash", 300);  // writes work again once there is room
    Reopen();
    EXPECT_EQ(store_.GetInt("cash"), 300);
}

// Resetting progress: every key but the kept ones goes, the defaults come, in one transaction;
// a file that refuses the write leaves all of it as it was.
TEST_F(PersistentStoreTest, ReplaceAllKeepsChosenKeysAndIsAllOrNothing) {
    OpenOrFail();
    store_.SetInts({{"Cash", 900}, {"Levels", 7}, {"Chars3", 1}, {"SettingsMusicVolume", 4}});
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    auto keepSettings = [](const std::string& key) { return key.rfind("Settings", 0) == 0; };
    const PersistentStore::Values fresh = {{"Cash", 0}, {"Levels", 1}, {"Chars0", 1}};
    {
        FileSizeCap cap(fs::file_size(store_.Path() + "-wal"));
        EXPECT_FALSE(store_.ReplaceAll(fresh, keepSettings));
    }
    Reopen();
    // The old Chars3 shows that the deletion was undone, and the missing Chars0 that no default
    // slipped in.
    EXPECT_EQ(store_.GetInt("Cash"), 900);
    EXPECT_EQ(store_.GetInt("Chars3"), 1);
    EXPECT_FALSE(store_.HasKey("Chars0"));

    EXPECT_TRUE(store_.ReplaceAll(fresh, keepSettings));
    Reopen();
    // In key order, as All() gives them. Chars3 is gone, Levels went from 7 to 1, and the music
    // volume kept its 4.
    const PersistentStore::Values expected = {
        {"Cash", 0}, {"Chars0", 1}, {"Levels", 1}, {"SettingsMusicVolume", 4}};
    EXPECT_EQ(store_.All(), expected);
}

}  // namespace
}  // namespace bh
