#pragma once
// The command line of babyhouse.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bh {

struct Options {
    bool headless = false;
    std::string script;  // "-" for standard input
    std::string dataDir;
    std::string scene;
    std::optional<std::uint64_t> seed;
    std::optional<long> monkey;
    std::string monkeyLog;         // the monkey's events as a drive script
    bool inlineDownloads = false;  // each download done when it starts, for exact repeats
    std::vector<std::string> sceneDirs;
    std::string assetDir;
    bool vsync = true;
    std::string analyticsUrl;
    bool help = false;
    bool version = false;

    // False with a message for a bad command line.
    bool Parse(int argc, char** argv, std::string* error);
    static const char* Usage();
    // Usage and what every option does, for --help.
    static std::string Help();
    static std::string DefaultDataDir();

  private:
    bool CheckPaths(std::string* error) const;
};

}  // namespace bh
