// The game as a process: what the command line, a second game on one data directory and the
// stop signals do to a real babyhouse, started here on the shipped scenes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bh_test_paths.h"
#include "server_ready.h"
#include "zombie_children.h"

// POSIX leaves it to the program to declare this. The game's environment is built from it, and
// Xvfb gets it unchanged.
extern char** environ;

namespace bh::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder of its own for each test, removed with its contents at the end of the scope. The tests
// declare it before any Game, so the games are destroyed, and killed if need be, before their
// files go.
class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/bh_process_XXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~TempDir() {
        // With an error code, remove_all reports a failed deletion without throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A file that does not exist reads as an empty string, so callers can poll for output that has not
// been written yet.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so a process started next
    // finds the whole text.
    std::ofstream(path, std::ios::binary) << text;
}

// A running game with standard error in a file.
class Game {
  public:
    Game(const std::vector<std::string>& args, const std::string& stderrPath,
         const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> all = {BH_BABYHOUSE_EXE};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers refer to the strings in the vector above, which must not grow or change
        // from here on. The list ends with a null pointer, as the spawn call requires; the
        // environment below follows the same two rules.
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        // The extra settings replace the inherited ones of the same name.
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            // The name keeps its equals sign, so that an extra "PATH=..." replaces PATH and not a
            // variable whose name merely begins with those letters.
            std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                        [&](const auto& x) { return x.rfind(name, 0) == 0; });
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // Input is empty and standard output is dropped. The error file is truncated at each
        // start, so where a test reuses one path it holds the text of the latest run alone.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // On failure the pid goes back to -1, which Started reports and which keeps the destructor
        // from signalling anything.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Game() {
        // Once Wait has collected the exit status, the system may give the pid to another process,
        // so a game that has ended must not be killed here. The waitpid after the kill keeps a
        // dead child from lingering as a zombie.
        if (pid_ > 0 && status_ == kRunning) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const { kill(pid_, signal); }
    pid_t Pid() const { return pid_; }

    // The exit status (128 + n for a death by signal n), or kRunning past the time-out.
    int Wait(double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        // Polls every 20 ms. The process is looked at before the clock, so Wait(0) is a single
        // check that never sleeps. A status once collected is kept, and later calls return it
        // without asking the system again.
        while (status_ == kRunning) {
            int raw = 0;
            pid_t done = waitpid(pid_, &raw, WNOHANG);
            if (done == pid_) {
                // A game that exits with 128 + n by itself and one killed by signal n give the
                // same number, 143 for SIGTERM for instance; the two cannot be told apart here.
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (Clock::now() > until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }

    // Outside both the exit statuses of 0 to 255 and the values of 128 and up for signals, so it
    // cannot be mistaken for either.
    static constexpr int kRunning = -1;

  private:
    pid_t pid_ = -1;
    int status_ = kRunning;
};

// Tells that the file exists, not that its writer has finished with it. The tests that need a game
// further along sleep a little after this.
bool WaitForFile(const std::string& path, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!fs::exists(path)) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Every file of a folder with its size and contents, to show nothing was touched.
std::string Snapshot(const std::string& dir) {
    std::string out;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files.push_back(entry.path());
    // A directory is listed in no fixed order, so the names are sorted to make two snapshots of
    // the same folder compare equal.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        out += f.filename().string() + "=" +
               std::to_string(std::hash<std::string>()(ReadAll(f.string()))) + ";";
    return out;
}

// A long wait on the shipped start scene: the game is surely still running when signalled.
constexpr const char* kLongWait = "wait 100000\n";

TEST(AppProcess, BadCommandLinesAreRefusedWithStatus2AndAReason) {
    TempDir tmp;
    WriteFile(tmp / "ok.drive", "frames 1\n");
    fs::create_directories(tmp / "folder");
    // Each command line is paired with part of the message it must give. In the --scene case the
    // next option must not be swallowed as the scene's name. Negative numbers reach --monkey and
    // --seed as their values and are refused there.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--script", tmp / "folder"}, "is a folder, not a script file"},
        {{"--headless", "--script", tmp / "missing.drive"}, "does not exist"},
        {{"--headless", "--script", tmp / "ok.drive", "--data-dir", ""},
         "--data-dir needs a value"},
        {{"--headless", "--script", tmp / "ok.drive", "--data-dir"}, "--data-dir needs a value"},
        {{"--headless", "--scene", "--script", tmp / "ok.drive"}, "--scene needs a value"},
        {{"--headless", "--script", tmp / "ok.drive", "--scene", "NoSuchScene"},
         "no scene named \"NoSuchScene\""},
        {{"--headless", "--monkey", "-5"}, "--monkey needs a number of events"},
        {{"--headless", "--monkey", "ten"}, "--monkey needs a number of events"},
        {{"--headless", "--seed", "-1", "--script", tmp / "ok.drive"}, "--seed needs a whole"},
        {{"--headless", "--script", tmp / "ok.drive", "--scene-dir", tmp / "nowhere"},
         "--scene-dir"},
        {{"--headless", "--script", tmp / "ok.drive", "--assets", tmp / "ok.drive"}, "--assets"},
        {{"--headless", "--script", tmp / "ok.drive", "--data-dir", tmp / "ok.drive"},
         "is not a folder"},
        {{"--headless", "--script", tmp / "ok.drive", "--analytics-url", "ftp://x"},
         "--analytics-url needs an http or https address"},
        {{"--headless", "--bogus"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += " '" + a + "'";
        std::vector<std::string> args = c.args;
        // Cases that do not test --data-dir get one shared folder, which keeps the runs away from
        // any real saved progress and gives the check after the loop a single place to look.
        bool givesDataDir = std::find(args.begin(), args.end(), "--data-dir") != args.end();
        if (!givesDataDir) {
            args.push_back("--data-dir");
            args.push_back(tmp / "data");
        }
        Game game(args, tmp / "err.txt");
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(60), 2) << joined;
        EXPECT_NE(ReadAll(tmp / "err.txt").find(c.says), std::string::npos)
            << joined << "\n"
            << ReadAll(tmp / "err.txt");
    }
    // None of them reached the data directory.
    EXPECT_FALSE(fs::exists(tmp / "data/babyhouse.db"));
}

TEST(AppProcess, ASecondGameOnOneDataDirectoryIsRefusedAndTouchesNothing) {
    TempDir tmp;
    WriteFile(tmp / "wait.drive", kLongWait);
    WriteFile(tmp / "short.drive", "frames 1\n");
    Game first({"--headless", "--data-dir", tmp / "data", "--script", tmp / "wait.drive"},
               tmp / "first.txt");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForFile(tmp / "data/babyhouse.db", 30));
    // The database file appears while the first game is still starting. The pause lets it finish
    // writing, so that the snapshot is taken of a settled folder.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.Signal(SIGSTOP);  // holds still while the second one tries
    std::string before = Snapshot(tmp / "data");

    Game second({"--headless", "--data-dir", tmp / "data", "--script", tmp / "short.drive"},
                tmp / "second.txt");
    ASSERT_TRUE(second.Started());
    // Status 3 stands for data that cannot be used, unlike the 2 of a bad command line or script.
    EXPECT_EQ(second.Wait(60), 3);
    std::string said = ReadAll(tmp / "second.txt");
    EXPECT_NE(said.find("the data directory " + (tmp / "data") + " is in use"), std::string::npos)
        << said;
    EXPECT_EQ(Snapshot(tmp / "data"), before);

    // A stopped process does not act on SIGTERM until it is continued, so the game is woken before
    // its exit is awaited.
    first.Signal(SIGCONT);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(30), 128 + SIGTERM);
    // Once the owner is gone (even killed outright) the directory is free again.
    Game third({"--headless", "--data-dir", tmp / "data", "--script", tmp / "wait.drive"},
               tmp / "third.txt");
    // The error file is created while the process is being set up, before the game runs its own
    // code. The half second that follows is what gives the game time to take the directory.
    ASSERT_TRUE(WaitForFile(tmp / "third.txt", 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // SIGKILL cannot be caught, so the third game has no chance to tidy up. The fourth one
    // starting normally shows that the hold on the directory ends with the process itself.
    third.Signal(SIGKILL);
    EXPECT_EQ(third.Wait(30), 128 + SIGKILL);
    Game fourth({"--headless", "--data-dir", tmp / "data", "--script", tmp / "short.drive"},
                tmp / "fourth.txt");
    EXPECT_EQ(fourth.Wait(60), 0) << ReadAll(tmp / "fourth.txt");
}

// Tens of thousands of nested brackets in a script value or in scene data: refused with the
// script's line (status 2) or the file's name (status 3), never a crash.
TEST(AppProcess, DeeplyNestedJsonIsRefusedWithWhereItWas) {
    TempDir tmp;
    // The brackets balance, so the text is valid JSON and its depth is the one thing that can be
    // refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    WriteFile(tmp / "deep_value.drive", "load MainMenu\nframes 1\nstore set cash " + deep + "\n");
    WriteFile(
        tmp / "deep_expect.drive",
        "load MainMenu\nexpect field $HouseAdServerData HouseAdServerData.adData " + deep + "\n");
    fs::create_directories(tmp / "scenes");
    WriteFile(tmp / "scenes/Deep.json", "{\"objects\": " + deep + "}");
    WriteFile(tmp / "frames.drive", "frames 1\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"--script", tmp / "deep_value.drive"},
         2,
         "deep_value.drive:3: script error: the value nests arrays and objects deeper than 64"},
        {{"--script", tmp / "deep_expect.drive"}, 2, "deep_expect.drive:2: script error"},
        {{"--script", tmp / "frames.drive", "--scene-dir", tmp / "scenes", "--scene", "Deep"},
         3,
         "Deep.json: not valid JSON: arrays and objects nest deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--data-dir", tmp / "data"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Game game(args, tmp / "err.txt");
        EXPECT_EQ(game.Wait(60), c.status) << c.says;
        std::string err = ReadAll(tmp / "err.txt");
        EXPECT_NE(err.find(c.says), std::string::npos) << err.substr(0, 2000);
    }
}

// The saved progress of another version of the game: refused at start with status 3, the file
// left byte for byte; the layout older versions made is migrated and played on.
TEST(AppProcess, AStoreOfAnotherVersionIsRefusedAndAnOlderOneMigrated) {
    TempDir tmp;
    // The script checks the old amount before it changes it. For the layout that is migrated,
    // status 0 thus also means that the row with 1250 came through.
    WriteFile(tmp / "cash.drive", "load MainMenu\nexpect store Cash 1250\nstore set Cash 99\n");
    struct Case {
        const char* layout;
        int status;
        const char* says;
    } cases[] = {
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, day INTEGER);", 3,
         "laid out differently"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); PRAGMA "
         "user_version=3;",
         3, "made by a newer version of the game"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);", 0, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string data = tmp / ("data" + std::to_string(++n));
        // sqlite3 creates the database file but not the folder it goes in.
        fs::create_directories(data);
        // The SQL contains single quotes, so the shell command wraps it in double ones. The
        // database is put in write-ahead mode; sqlite3 folds the log back into the file when it
        // closes, so the copy read below is complete.
        std::string sql = std::string("PRAGMA journal_mode=WAL; ") + c.layout +
                          " INSERT INTO prefs(key, value) VALUES('Cash', 1250);";
        ASSERT_EQ(
            std::system(("sqlite3 '" + data + "/babyhouse.db' \"" + sql + "\" >/dev/null").c_str()),
            0);
        std::string before = ReadAll(data + "/babyhouse.db");
        Game game({"--headless", "--data-dir", data, "--script", tmp / "cash.drive"},
                  tmp / "err.txt");
        EXPECT_EQ(game.Wait(60), c.status) << c.layout << ReadAll(tmp / "err.txt");
        std::string err = ReadAll(tmp / "err.txt");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        if (c.status == 3) {
            EXPECT_NE(err.find(data + "/babyhouse.db"), std::string::npos) << err;
            // Compared inside EXPECT_TRUE so that a failure prints the layout and not two binary
            // files.
            EXPECT_TRUE(ReadAll(data + "/babyhouse.db") == before) << c.layout;
        }
    }
}

// The game's own analytics in the shipped level scene, with a row in the queue that no collector
// could read (left by a damaged write): it is set aside, and the events after it arrive, each with
// an id of its own.
TEST(AppProcess, AnUnsendableAnalyticsRowNeverBlocksTheGamesEvents) {
    TempDir tmp;
    // The server calls its handler on threads of its own while the test polls the count, so every
    // access to the events takes this lock as long as the server runs.
    std::mutex mutex;
    std::vector<nlohmann::json> events;
    httplib::Server server;
    server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        // With exceptions turned off, a body that is not JSON comes back as a discarded value and
        // is answered with 400. The batch is walked as a list, one entry for each event.
        auto batch = nlohmann::json::parse(req.body, nullptr, false);
        res.status = batch.is_discarded() ? 400 : 200;
        std::lock_guard lock(mutex);
        if (!batch.is_discarded())
            for (auto& e : batch)
                events.push_back(e);
    });
    // The port is chosen and bound before the serving thread starts, so its number is known here
    // for the game's command line.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    test::WaitUntilListening(server);
    WriteFile(tmp / "first.drive", "frames 1\n");
    // A short run with no collector address, made so that the analytics database and its table
    // exist for the row inserted below.
    Game first({"--headless", "--data-dir", tmp / "data", "--script", tmp / "first.drive"},
               tmp / "err.txt");
    ASSERT_EQ(first.Wait(60), 0);
    // The JSON breaks off inside a string. The statement goes through a file because it holds both
    // kinds of quotes, which would be awkward to pass on a shell command line.
    WriteFile(tmp / "bad.sql", "INSERT INTO events(body) VALUES('{\"name\": \"cut off');");
    ASSERT_EQ(
        std::system(("sqlite3 '" + (tmp / "data/analytics.db") + "' < '" + (tmp / "bad.sql") + "'")
                        .c_str()),
        0);
    WriteFile(tmp / "play.drive", "load GamePlay\nframes 2\n" + std::string(kLongWait));
    Game game({"--headless", "--data-dir", tmp / "data", "--script", tmp / "play.drive",
               "--analytics-url", "http://127.0.0.1:" + std::to_string(port) + "/collect"},
              tmp / "err.txt");
    auto until = Clock::now() + std::chrono::seconds(30);
    auto received = [&] {
        std::lock_guard lock(mutex);
        return events.size();
    };
    // Ends with the first batch to arrive, after 30 seconds, or as soon as the game is gone, so
    // that a crash does not use up the whole wait.
    while (received() == 0 && Clock::now() < until && game.Wait(0) == Game::kRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(30), 128 + SIGTERM);
    server.stop();
    serving.join();
    ASSERT_GT(received(), 0u) << ReadAll(tmp / "err.txt").substr(0, 3000);
    std::set<std::string> ids;
    // The server has stopped and its thread has been joined, so the list can be read without the
    // lock. An event with no id counts as an empty one, which the check below rules out.
    for (const auto& e : events)
        ids.insert(e.value("id", std::string()));
    EXPECT_EQ(ids.size(), events.size()) << "every event has an id of its own";
    EXPECT_EQ(ids.count(""), 0u);
    EXPECT_NE(
        ReadAll(tmp / "err.txt").find("cannot be sent (it is not valid JSON); it was set aside"),
        std::string::npos);
}

// The settings of a window-mode run on `display`. The GL driver and X libraries keep allocations
// until exit: in the sanitizer build a window run checks memory errors but not leaks.
std::vector<std::string> WindowEnvironment(const std::string& display) {
    // Options already set are kept and the new one is added after a colon: "a=1" becomes
    // "a=1:detect_leaks=0", and with nothing set the colon is left out. The Game constructor then
    // puts these entries in place of the inherited ones.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1",
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                "detect_leaks=0"};
}

// A free X display with Xvfb on it, for the window-mode runs; empty without Xvfb.
class VirtualDisplay {
  public:
    // Xvfb picks a free display itself and writes its number to a pipe, so tests running side by
    // side never share (and then kill) one server.
    VirtualDisplay() {
        // Each early return leaves the display name empty and the pid at -1, so the tests can
        // report the missing server and the destructor has nothing to stop.
        if (system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        // Xvfb is told the number of the pipe's write end, which it inherits because pipe() does
        // not mark its descriptors to be closed on exec.
        std::string fd = std::to_string(fds[1]);
        std::string cmd[] = {"Xvfb", "-displayfd",  fd,          "-screen",
                             "0",    "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : cmd)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // This process has to give up its own copy of the write end. Otherwise the read below
        // would wait forever if Xvfb died without writing, since the pipe would never report its
        // end.
        close(fds[1]);
        std::string number;
        char c = 0;
        // Reads up to the line break, so that "99" followed by a newline becomes the display
        // ":99". The pipe closing early also ends the loop.
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (pid_ > 0 && !number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// SIGTERM and SIGINT end a run promptly in every mode, with the store closed (its write-ahead log
// folded back and removed) and the status 128 + the signal.
TEST(AppProcess, StopSignalsEndEveryModePromptlyWithTheStoreClosed) {
    TempDir tmp;
    WriteFile(tmp / "wait.drive", kLongWait);
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb is needed for the window runs";
    std::vector<std::string> windowEnv = WindowEnvironment(display.Display());
    struct Case {
        const char* mode;
        std::vector<std::string> args;
        bool window;
    } cases[] = {
        {"headless script", {"--headless", "--script", tmp / "wait.drive"}, false},
        {"headless monkey", {"--headless", "--monkey", "100000000", "--seed", "2"}, false},
        {"window script", {"--script", tmp / "wait.drive", "--no-vsync"}, true},
        {"window play", {"--no-vsync"}, true},
        {"window monkey", {"--monkey", "100000000", "--seed", "2", "--no-vsync"}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (int signal : {SIGTERM, SIGINT}) {
            // Each of the ten runs, five modes with two signals each, has a folder of its own. The
            // database file waited for and the log file checked at the end therefore belong to
            // this run and no earlier one.
            std::string data = tmp / ("data" + std::to_string(++n));
            std::vector<std::string> args = c.args;
            args.push_back("--data-dir");
            args.push_back(data);
            Game game(args, tmp / "err.txt", c.window ? windowEnv : std::vector<std::string>{});
            ASSERT_TRUE(game.Started());
            ASSERT_TRUE(WaitForFile(data + "/babyhouse.db", 30)) << c.mode;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.window ? 1500 : 500));
            // Shows that the game was still running when signalled; had it ended earlier, the
            // status below would say nothing about the signal.
            ASSERT_EQ(game.Wait(0), Game::kRunning) << c.mode << ReadAll(tmp / "err.txt");
            auto sent = Clock::now();
            game.Signal(signal);
            // Waits up to 10 seconds although 5 is the limit, so a slow stop still gives its
            // status and then fails on time alone.
            EXPECT_EQ(game.Wait(10), 128 + signal) << c.mode << ReadAll(tmp / "err.txt");
            EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 5.0) << c.mode;
            // SQLite deletes the write-ahead log when the last connection closes in good order, so
            // a file left here means that the store was not closed.
            EXPECT_FALSE(fs::exists(data + "/babyhouse.db-wal")) << c.mode;
        }
    }
}

// The main menu's "more apps" link clicked (and the grown-up's question answered) a hundred times
// in the window: every handler the game
// started is gone once it ended, while the game plays on.
TEST(AppProcess, AHundredLinkClicksInTheMainMenuLeaveNoZombie) {
    TempDir tmp;
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb is needed for the window run";
    fs::create_directories(tmp / "bin");
    // This small script is found before the system's xdg-open and adds each address it is given to
    // a file, one line per click. No browser starts, and the lines can be counted. It needs the
    // execute permission set below.
    WriteFile(tmp / "bin/xdg-open", "#!/bin/sh\necho \"$1\" >> " + (tmp / "opened.txt") + "\n");
    fs::permissions(tmp / "bin/xdg-open", fs::perms::owner_all);
    std::string script = "load MainMenu\nwait 0.5\n";
    for (int i = 0; i < 100; ++i)
        script +=
            "press MainMenuUIControl.MoreAppsButton\ncall ParentalGate.Pose 40 9\n"
            "tap /ParentalGate/Panel/Card/Keypad/Key4\ntap /ParentalGate/Panel/Card/Keypad/Key9\n"
            "frames 1\n";
    // Keeps the game running after the last click, so that its children can be counted while it is
    // still their parent.
    script += "wait 60\n";
    WriteFile(tmp / "clicks.drive", script);
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = WindowEnvironment(display.Display());
    // The test's folder comes first in PATH, with the inherited entries after it so that the
    // script's shell and the other tools are still found.
    env.push_back("PATH=" + (tmp / "bin") + ":" + (path ? path : ""));
    Game game({"--data-dir", tmp / "data", "--script", tmp / "clicks.drive", "--no-vsync"},
              tmp / "err.txt", env);
    ASSERT_TRUE(game.Started());
    // A loaded machine renders slowly: the clicks get time enough.
    auto until = Clock::now() + std::chrono::seconds(100);
    auto lines = [&] {
        std::string opened = ReadAll(tmp / "opened.txt");
        return std::count(opened.begin(), opened.end(), '\n');
    };
    while (lines() < 100 && Clock::now() < until && game.Wait(0) == Game::kRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(lines(), 100) << ReadAll(tmp / "err.txt");
    // Gives the last handler time to exit and the game time to collect it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Once the game has ended, its children pass to another parent, and a count of zero would
    // prove nothing.
    ASSERT_EQ(game.Wait(0), Game::kRunning);
    EXPECT_EQ(ZombieChildren(game.Pid()), 0);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(10), 128 + SIGTERM);
}

}  // namespace
}  // namespace bh::test
