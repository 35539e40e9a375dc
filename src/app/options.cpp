#include "app/options.h"

#include <charconv>
#include <cstdlib>

namespace bh {

const char* Options::Usage() {
    return "usage: babyhouse [--headless] [--script FILE|-] [--data-dir DIR] [--scene NAME] "
           "[--seed N]\n"
           "                 [--monkey N] [--scene-dir DIR] [--assets DIR] [--no-vsync] "
           "[--analytics-url URL]\n"
           "                 [--monkey-log FILE] [--inline-downloads]\n";
}

std::string Options::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/babyhouse";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/babyhouse";
    return ".babyhouse";
}

template <class T>
static bool ParseWhole(const std::string& text, T* out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && p == text.data() + text.size();
}

bool Options::Parse(int argc, char** argv, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-vsync") {
            vsync = false;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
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
        } else if (arg == "--seed") {
            std::uint64_t n = 0;
            if (!value(&v)) return false;
            if (!ParseWhole(v, &n)) {
                *error = "--seed needs a whole number, got " + v;
                return false;
            }
            seed = n;
        } else if (arg == "--inline-downloads") {
            inlineDownloads = true;
        } else if (arg == "--monkey-log") {
            if (!value(&monkeyLog)) return false;
        } else if (arg == "--monkey") {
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
    if (!script.empty() && monkey) {
        *error = "--script and --monkey cannot be used together";
        return false;
    }
    if (!monkeyLog.empty() && !monkey) {
        *error = "--monkey-log needs --monkey N";
        return false;
    }
    if (dataDir.empty()) dataDir = DefaultDataDir();
    return true;
}

}  // namespace bh
