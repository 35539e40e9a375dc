// The crash harness: plays the game headless on a loop of purchases, pick-ups and level awards (a
// drive script) and kills it with SIGKILL at random moments (seeded), restarting it every time on
// the same data directory. After each kill the database must pass SQLite's integrity check, hold
// every write the game acknowledged, and its cash must add up with the characters bought.
//   kill_loop GAME ROUND_SCRIPT CHARACTER_SCENE [KILLS [SEED]]
// KILLS (default 200) and SEED (default 1) may also come from BH_CRASH_KILLS and BH_CRASH_SEED.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "write_ledger.h"

extern char** environ;

namespace bh::crash {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRoundsPerScript = 200;  // longer than any run before its kill
constexpr int kDefaultKills = 200;
// A kill waiting for an acknowledgement that does not come falls back to this time.
constexpr auto kLongestRun = std::chrono::seconds(3);

// When to kill: after a random time; right after the game acknowledges its n-th commit; or right
// after its n-th commit that spends cash (where a purchase cut in two would show). After an
// acknowledgement, sometimes a few microseconds later.
enum class Trigger { Time, Ack, Spending };

struct KillPlan {
    Trigger trigger = Trigger::Time;
    int delayMs = 0;
    int count = 0;
    int spinMicros = 0;
};

KillPlan RandomPlan(std::mt19937& rng) {
    auto uniform = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    KillPlan plan;
    const int kind = uniform(0, 9);
    plan.trigger = kind < 4 ? Trigger::Time : kind < 7 ? Trigger::Ack : Trigger::Spending;
    plan.delayMs = uniform(10, 400);
    plan.count = plan.trigger == Trigger::Ack ? uniform(1, 50) : uniform(1, 2);
    plan.spinMicros = uniform(0, 1) ? 0 : uniform(1, 300);
    return plan;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string Tail(const std::string& text, std::size_t lines) {
    std::size_t at = text.size();
    for (std::size_t n = 0; at > 0 && n <= lines; --at)
        if (text[at - 1] == '\n') ++n;
    return text.substr(at);
}

// The price of each character from the selection scene's PriceChange.
void FindPrices(const nlohmann::json& node, std::vector<int>* prices) {
    if (node.is_object() && node.value("type", "") == "PriceChange" &&
        node.contains("CharacterPrices"))
        *prices = node["CharacterPrices"].get<std::vector<int>>();
    if (node.is_structured())
        for (const auto& child : node)
            if (prices->empty()) FindPrices(child, prices);
}

// A handle on the database file that never folds the log into it on close, so the game's own
// recovery of the log after the kill is what the next run exercises.
class Database {
  public:
    explicit Database(const fs::path& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
        else
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~Database() { sqlite3_close_v2(db_); }
    const std::string& Error() const { return error_; }

    // Every row of the first column of one statement, as text.
    bool Rows(const std::string& sql, std::vector<std::string>* rows) {
        sqlite3_stmt* stmt = nullptr;
        if (!error_.empty() ||
            sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return Fail(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            rows->push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        if (rc != SQLITE_DONE) return Fail(stmt);
        sqlite3_finalize(stmt);
        return true;
    }
    bool Read(Store* store) {
        sqlite3_stmt* stmt = nullptr;
        if (!error_.empty() || sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt,
                                                  nullptr) != SQLITE_OK)
            return Fail(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            (*store)[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                sqlite3_column_int(stmt, 1);
        if (rc != SQLITE_DONE) return Fail(stmt);
        sqlite3_finalize(stmt);
        return true;
    }
    bool Exec(const std::string& sql) {
        if (!error_.empty() ||
            sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
            return error_.empty();
        error_ = sqlite3_errmsg(db_);
        return false;
    }

  private:
    bool Fail(sqlite3_stmt* stmt) {
        if (error_.empty()) error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3* db_ = nullptr;
    std::string error_;
};

// The saved progress after a kill: passes the integrity check, then every row. No file yet (the
// game was killed before it opened the store) is an empty store.
bool ReadStore(const fs::path& path, Store* store, std::string* error) {
    store->clear();
    if (!fs::exists(path)) return true;
    Database db(path);
    std::vector<std::string> check, tables;
    if (!db.Rows("PRAGMA integrity_check", &check) ||
        !db.Rows("SELECT name FROM sqlite_master WHERE name = 'prefs'", &tables) ||
        (!tables.empty() && !db.Read(store))) {
        *error = "cannot read " + path.string() + ": " + db.Error();
        return false;
    }
    if (check.size() != 1 || check[0] != "ok") {
        *error = "integrity check of " + path.string() + " failed:";
        for (const std::string& row : check)
            *error += " " + row;
        return false;
    }
    return true;
}

// Once every character is owned there is nothing left to buy: between runs the harness takes
// them back (its own write, made while the game is not running) so purchases go on.
bool ResetCharacters(const fs::path& path, int count, std::string* error) {
    Database db(path);
    std::string sql = "UPDATE prefs SET value = 0 WHERE key IN (";
    for (int i = 1; i <= count; ++i)
        sql += std::string(i > 1 ? "," : "") + "'" + WriteLedger::CharacterKey(i) + "'";
    if (db.Exec(sql + ")")) return true;
    *error = "cannot take the characters back: " + db.Error();
    return false;
}

struct Run {
    bool killed = false;
    int status = 0;  // the exit status when the game ended on its own
    std::string error;
};

pid_t Spawn(std::vector<std::string> args, int outFd, const fs::path& errFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Spin(int micros) {
    auto end = Clock::now() + std::chrono::microseconds(micros);
    while (Clock::now() < end) {
    }
}

// Feeds the complete lines of `buffer` to the ledger; true when the plan says kill now.
bool TakeLines(std::string* buffer, WriteLedger& ledger, const KillPlan& plan, int* seen,
               std::string* error) {
    std::size_t end;
    while ((end = buffer->find('\n')) != std::string::npos) {
        std::string line = buffer->substr(0, end);
        buffer->erase(0, end + 1);
        if (!ledger.Take(line, error)) return true;
        if (!line.starts_with("ack ")) continue;
        const bool counts = plan.trigger == Trigger::Ack ||
                            (plan.trigger == Trigger::Spending && ledger.LastAckSpentCash());
        if (counts && ++*seen == plan.count) return true;
    }
    return false;
}

// Starts the game, kills it as planned, and reads everything it wrote before it died.
Run RunAndKill(const std::vector<std::string>& args, const fs::path& errFile, const KillPlan& plan,
               WriteLedger& ledger) {
    Run run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Run{false, 0, "no pipe"};
    pid_t pid = Spawn(args, fds[1], errFile);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return Run{false, 0, "cannot start " + args[0]};
    }
    const auto start = Clock::now();
    const auto deadline = plan.trigger == Trigger::Time
                              ? start + std::chrono::milliseconds(plan.delayMs)
                              : start + kLongestRun;
    std::string buffer;
    int seen = 0;
    bool open = true;
    while (open && !run.killed) {
        int wait = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd p{fds[0], POLLIN, 0};
        const int ready = wait <= 0 ? 0 : poll(&p, 1, wait);
        if (ready < 0) continue;  // a signal: poll again
        if (ready == 0) {
            run.killed = kill(pid, SIGKILL) == 0;
            break;
        }
        char chunk[4096];
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) {
            open = n < 0 && errno == EINTR;
            continue;
        }
        buffer.append(chunk, std::size_t(n));
        if (TakeLines(&buffer, ledger, plan, &seen, &run.error)) {
            Spin(plan.spinMicros);
            run.killed = kill(pid, SIGKILL) == 0;
        }
    }
    // What it wrote before dying is still in the pipe: read to the end.
    for (char chunk[4096];;) {
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        buffer.append(chunk, std::size_t(n));
    }
    close(fds[0]);
    const KillPlan none{Trigger::Time, 0, 0, 0};
    int ignored = 0;
    if (run.error.empty()) TakeLines(&buffer, ledger, none, &ignored, &run.error);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!run.killed) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

int Fail(const std::string& what, int kill, const fs::path& errFile) {
    std::cerr << "kill " << kill << ": " << what << "\n";
    if (fs::exists(errFile))
        std::cerr << "last lines of the game's standard error:\n" << Tail(ReadFile(errFile), 20);
    return 1;
}

int Main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: kill_loop GAME ROUND_SCRIPT CHARACTER_SCENE [KILLS [SEED]]\n";
        return 2;
    }
    const char* killsText = argc > 4 ? argv[4] : std::getenv("BH_CRASH_KILLS");
    const char* seedText = argc > 5 ? argv[5] : std::getenv("BH_CRASH_SEED");
    const int kills = killsText ? std::atoi(killsText) : kDefaultKills;
    const unsigned seed = seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : 1u;

    std::vector<int> prices;
    FindPrices(nlohmann::json::parse(ReadFile(argv[3]), nullptr, false), &prices);
    if (prices.empty()) {
        std::cerr << "no PriceChange with CharacterPrices in " << argv[3] << "\n";
        return 2;
    }
    char pattern[] = "/tmp/bh-crash-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const fs::path work = pattern, data = work / "data", db = data / "babyhouse.db";
    const fs::path script = work / "loop.drive", errFile = work / "stderr.txt";
    const std::string round = ReadFile(argv[2]);
    {
        std::ofstream out(script);
        for (int i = 0; i < kRoundsPerScript; ++i)
            out << round << "\n";
    }
    setenv("BABYHOUSE_REPORT_WRITES", "1", 1);

    std::mt19937 rng(seed);
    WriteLedger ledger(prices);
    const auto started = Clock::now();
    int onAck = 0;
    for (int k = 0; k < kills; ++k) {
        Store file;
        std::string error;
        if (!ReadStore(db, &file, &error)) return Fail(error, k, errFile);
        if (ledger.OwnsEveryCharacter(file)) {
            if (!ResetCharacters(db, int(prices.size()), &error) || !ReadStore(db, &file, &error))
                return Fail(error, k, errFile);
        }
        ledger.StartRun(file);
        const KillPlan plan = RandomPlan(rng);
        onAck += plan.trigger != Trigger::Time;
        Run run = RunAndKill(
            {argv[1], "--headless", "--data-dir", data.string(), "--scene", "CharachterSelection",
             "--seed", std::to_string(seed + unsigned(k)), "--script", script.string()},
            errFile, plan, ledger);
        if (!run.error.empty()) return Fail(run.error, k, errFile);
        if (!run.killed)
            return Fail("the game ended by itself with status " + std::to_string(run.status) +
                            " before it was killed",
                        k, errFile);
        if (!ReadStore(db, &file, &error)) return Fail(error, k, errFile);
        std::vector<std::string> faults = ledger.Check(file);
        if (!faults.empty()) {
            std::string all;
            for (const std::string& fault : faults)
                all += "\n  " + fault;
            return Fail("the saved progress after the kill is wrong:" + all, k, errFile);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::cout << kills << " kills (" << onAck << " right after an acknowledged commit) in "
              << seconds << " s, seed " << seed << ": " << ledger.Acks()
              << " commits acknowledged, " << ledger.Awards() << " awards and pick-ups, "
              << ledger.Purchases()
              << " purchases; every kill left a sound file with every acknowledged write\n";
    fs::remove_all(work);
    return 0;
}

}  // namespace
}  // namespace bh::crash

int main(int argc, char** argv) {
    return bh::crash::Main(argc, argv);
}
