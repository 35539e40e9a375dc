/*
 * Turns the command line into an Options value and refuses a bad one with a single message in
 * *error. Parse walks the words left to right, filling fields as it goes, then applies the rules
 * that span several options, has CheckPaths look at the file system, and last fills in the default
 * data directory. The order matters: only folders the user named are checked, because the default
 * is put in after the check. After a false return the fields set so far keep their values, so the
 * object is only complete when Parse returns true.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace bh {

// Returns a string literal, so the pointer stays valid for the whole run and the caller frees
// nothing. Help puts this same text in front of its own, so an option added to Parse needs an
// entry both here and there.
const char* Options::Usage() {
    return "usage: babyhouse [--headless] [--script FILE|-] [--data-dir DIR] [--scene NAME] "
           "[--seed N]\n"
           "                 [--monkey N] [--scene-dir DIR] [--assets DIR] [--no-vsync] "
           "[--analytics-url URL]\n"
           "                 [--monkey-log FILE] [--goals] [--inline-downloads] [--version] "
           "[--help]\n";
}

// Builds the text anew on each call because the default data directory in it depends on the
// environment at that moment.
std::string Options::Help() {
    return std::string(Usage()) +
           "\n"
           "Baby House: a 3D baby-care game for children and their carers. Without options it\n"
           "opens the game in a window and keeps the progress in the data directory.\n"
           "\n"
           "  --data-dir DIR        keep the saved progress in DIR (an empty folder is a fresh\n"
           "                        start; default " +
           DefaultDataDir() +
           ")\n"
           "  --scene NAME          start at that scene\n"
           "  --no-vsync            do not wait for the display between frames\n"
           "  --headless            no window, audio or GPU; frames run only when the script\n"
           "                        asks (needs --script or --monkey)\n"
           "  --script FILE|-       run the drive script (- for standard input), then exit\n"
           "  --seed N              repeatable random choices\n"
           "  --monkey N            play N random player events, checking the game's rules\n"
           "  --monkey-log FILE     write the monkey's events as a drive script\n"
           "  --goals               with --monkey: mostly play toward the current objective\n"
           "  --inline-downloads    finish each download when it starts (exact repeats)\n"
           "  --scene-dir DIR       another folder searched for scenes by name\n"
           "  --assets DIR          use the assets folder DIR\n"
           "  --analytics-url URL   send analytics events to this http(s) collector\n"
           "  --version             print the version and exit\n"
           "  --help, -h            print this help and exit\n"
           "\n"
           "Environment: BABYHOUSE_ASSETS (the assets folder, for development), BABYHOUSE_FONT\n"
           "(the font file). Exit status: 0 fine, 1 an expectation of a script failed, 2 a\n"
           "script or command-line error, 3 the game could not start or failed.\n";
}

// Takes the first of three places that applies. An empty variable counts as unset, since otherwise
// the result would be a folder directly under the root. With XDG_DATA_HOME unset and HOME=/home/u
// the result is /home/u/.local/share/babyhouse; with neither, it is a folder relative to the
// current directory. Nothing is created here.
std::string Options::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/babyhouse";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/babyhouse";
    return ".babyhouse";
}

// Accepts the text only if the number uses up all of it: "12x" stops at the x and fails, and so
// does an empty text. A number too large for T also fails, through ec. std::from_chars skips no
// leading spaces and takes no plus sign, and for an unsigned T it takes no minus sign either.
template <class T>
static bool ParseWhole(const std::string& text, T* out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && p == text.data() + text.size();
}

// Scanning starts at 1 because argv[0] is the program's name. When an option is repeated the last
// value wins, except for --scene-dir, which collects them. --help and --version only set a flag,
// so a mistake elsewhere on the line still makes the call fail.
bool Options::Parse(int argc, char** argv, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A value is the next word; an empty one, or the next option in its place, is a mistake
        // (an empty --data-dir would quietly mean the player's real one).
        auto value = [&](std::string* out) {
            // Only a leading "--" marks the next word as an option. A single dash gets through,
            // which lets "--script -" name standard input and lets "--monkey -1" reach its own,
            // clearer message.
            if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            // The word has already been taken and stored by now, but each caller returns false at
            // once, so the empty value is not used.
            if (out->empty()) {
                *error = arg + " needs a value, got an empty one";
                return false;
            }
            return true;
        };
        // Holds the raw text of options whose value is converted or appended rather than stored
        // directly in a string field.
        std::string v;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-vsync") {
            vsync = false;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--script") {
            if (!value(&script)) return false;
        } else if (arg == "--data-dir") {
            if (!value(&dataDir)) return false;
        } else if (arg == "--scene") {
            if (!value(&scene)) return false;
        } else if (arg == "--scene-dir") {
            if (!value(&v)) return false;
            sceneDirs.push_back(v);
        } else if (arg == "--assets") {
            if (!value(&assetDir)) return false;
        } else if (arg == "--analytics-url") {
            if (!value(&analyticsUrl)) return false;
            if (analyticsUrl.rfind("http://", 0) != 0 && analyticsUrl.rfind("https://", 0) != 0) {
                *error = "--analytics-url needs an http or https address, got " + analyticsUrl;
                return false;
            }
        } else if (arg == "--seed") {
            std::uint64_t n = 0;
            if (!value(&v)) return false;
            if (!ParseWhole(v, &n)) {
                *error = "--seed needs a whole number, got " + v;
                return false;
            }
            // The seed is optional, so "--seed 0" is a chosen seed and differs from giving none.
            seed = n;
        } else if (arg == "--inline-downloads") {
            inlineDownloads = true;
        } else if (arg == "--goals") {
            monkeyGoals = true;
        } else if (arg == "--monkey-log") {
            if (!value(&monkeyLog)) return false;
        } else if (arg == "--monkey") {
            // A signed type lets "-1" parse and then be refused by the range test, with the same
            // message as text that is no number.
            long n = 0;
            if (!value(&v)) return false;
            if (!ParseWhole(v, &n) || n < 0) {
                *error = "--monkey needs a number of events, got " + v;
                return false;
            }
            monkey = n;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    // These three rules wait until the loop has ended so that the options may come in any order.
    // They ask whether monkey holds a value, not whether it is above zero, so "--monkey 0" counts
    // as given.
    if (!script.empty() && monkey) {
        *error = "--script and --monkey cannot be used together";
        return false;
    }
    if (monkeyGoals && !monkey) {
        *error = "--goals needs --monkey N";
        return false;
    }
    if (!monkeyLog.empty() && !monkey) {
        *error = "--monkey-log needs --monkey N";
        return false;
    }
    // Runs before the default is filled in, so an empty dataDir in CheckPaths means that the
    // option was not used.
    if (!CheckPaths(error)) return false;
    if (dataDir.empty()) dataDir = DefaultDataDir();
    return true;
}

// Folders and files named on the command line must be what they claim before anything runs: a
// folder given as the script would otherwise run nothing and report success.
bool Options::CheckPaths(std::string* error) const {
    namespace fs = std::filesystem;
    // Passing an error code selects the overloads that report failure by returning false instead
    // of throwing. The code itself is not read: a path that cannot be examined is treated like one
    // that fails the test.
    std::error_code ec;
    // A lone dash is standard input, so there is no path to look up.
    if (!script.empty() && script != "-") {
        if (fs::is_directory(script, ec)) {
            *error = "--script " + script + " is a folder, not a script file";
            return false;
        }
        if (!fs::exists(script, ec)) {
            *error = "--script " + script + " does not exist";
            return false;
        }
    }
    // Looping over pointers lets the message tell which option was wrong by comparing addresses. A
    // path that does not exist passes here, because a new data directory is allowed; the assets
    // folder gets a stricter test next.
    for (const std::string* dir : {&assetDir, &dataDir}) {
        if (!dir->empty() && fs::exists(*dir, ec) && !fs::is_directory(*dir, ec)) {
            *error = (dir == &assetDir ? "--assets " : "--data-dir ") + *dir + " is not a folder";
            return false;
        }
    }
    // Something that exists but is no folder has already been reported above, which is why this
    // message speaks of a missing folder.
    if (!assetDir.empty() && !fs::is_directory(assetDir, ec)) {
        *error = "--assets " + assetDir + " does not exist";
        return false;
    }
    for (const std::string& dir : sceneDirs) {
        if (!fs::is_directory(dir, ec)) {
            *error = "--scene-dir " + dir + " is not a folder";
            return false;
        }
    }
    // A missing log file is fine, since it is an output; only an existing folder of that name is
    // refused.
    if (!monkeyLog.empty() && fs::is_directory(monkeyLog, ec)) {
        *error = "--monkey-log " + monkeyLog + " is a folder, not a file";
        return false;
    }
    return true;
}

}  // namespace bh
