// Replays saved fuzz inputs through the fuzz entries, so an input that once crashed a target
// keeps failing the tests until the fault is gone:
//   fuzz_replay FUZZ_DIR             every file of FUZZ_DIR/{corpus,regressions}/<target>/
//   fuzz_replay TARGET FILE|DIR ...  those inputs through one target
// A crash ends the run (and fails the test); otherwise it prints how many inputs each target ran.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entries/fuzz_targets.h"

namespace fs = std::filesystem;
using bh::fuzz::FuzzTargets;

namespace {

std::vector<fs::path> Inputs(const fs::path& where) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_regular_file(where, ec)) return {where};
    for (const auto& entry : fs::directory_iterator(where, ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

int Replay(const char* target, FuzzTargets::Entry entry, const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s: %s\n", target, file.string().c_str());
        entry(bytes.data(), bytes.size());
    }
    std::printf("%s: %zu inputs replayed\n", target, files.size());
    return int(files.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        int total = 0;
        for (const auto& target : FuzzTargets::All()) {
            std::vector<fs::path> files;
            for (const char* kind : {"corpus", "regressions"}) {
                auto more = Inputs(fs::path(argv[1]) / kind / target.name);
                files.insert(files.end(), more.begin(), more.end());
            }
            total += Replay(target.name, target.entry, files);
        }
        std::printf("fuzz_replay: %d inputs replayed, none failed\n", total);
        return total > 0 ? 0 : 1;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay FUZZ_DIR | fuzz_replay TARGET FILE|DIR ...\n");
        return 2;
    }
    FuzzTargets::Entry entry = FuzzTargets::Find(argv[1]);
    if (!entry) {
        std::fprintf(stderr, "fuzz_replay: no target named %s\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        auto more = Inputs(argv[i]);
        files.insert(files.end(), more.begin(), more.end());
    }
    Replay(argv[1], entry, files);
    return 0;
}
