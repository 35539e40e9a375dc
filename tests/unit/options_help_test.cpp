// --help and --version: the help names every option the command line takes, with a line of its
// own, and an option the help names is one the command line accepts.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "bh_version.h"

namespace bh::test {
namespace {

std::set<std::string> OptionsNamedIn(const std::string& text) {
    std::set<std::string> out;
    std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

bool Parses(std::vector<std::string> words, std::string* error) {
    words.insert(words.begin(), "babyhouse");
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    Options options;
    return options.Parse(int(argv.size()), argv.data(), error);
}

TEST(OptionsHelp, EveryOptionIsExplainedAndAccepted) {
    const std::string help = Options::Help();
    const std::set<std::string> inUsage = OptionsNamedIn(Options::Usage());
    ASSERT_GE(inUsage.size(), 14u);
    for (const std::string& option : inUsage) {
        // Its own line in the list: two spaces, the option, then its words.
        const bool ownLine = help.find("\n  " + option + " ") != std::string::npos ||
                             help.find("\n  " + option + ",") != std::string::npos;
        EXPECT_TRUE(ownLine) << option << " has no line of its own in --help";
    }
    for (const std::string& option : OptionsNamedIn(help)) {
        std::string error;
        if (Parses({option}, &error)) continue;
        // An option taking a value is refused alone for want of one, never as unknown.
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << option << ": " << error;
    }
}

TEST(OptionsHelp, VersionAndHelpAreFlagsOfTheirOwn) {
    struct Case {
        std::vector<std::string> words;
        bool help, version;
    } cases[] = {
        {{"--version"}, false, true},
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"--no-vsync", "--version"}, false, true},
    };
    for (auto& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "babyhouse");
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        Options options;
        std::string error;
        ASSERT_TRUE(options.Parse(int(argv.size()), argv.data(), &error)) << error;
        EXPECT_EQ(options.help, c.help) << c.words[0];
        EXPECT_EQ(options.version, c.version) << c.words[0];
    }
    // The version comes from the build: three numbers, as the package is named.
    EXPECT_TRUE(std::regex_match(std::string(BH_VERSION), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
        << BH_VERSION;
}

}  // namespace
}  // namespace bh::test
