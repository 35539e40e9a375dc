#pragma once
// Where the game's assets folder is. In order: --assets, $BABYHOUSE_ASSETS (for development),
// an assets folder beside the binary, ../share/babyhouse/assets from the binary (an installed
// game), and last the source tree's folder, which only a binary inside its own build tree may
// use: an installed game must never quietly run on a checkout that happens to be on the disk.

#include <string>
#include <vector>

namespace bh {

class AssetLocator {
  public:
    struct Inputs {
        std::string option;        // --assets, empty when not given
        std::string environment;   // $BABYHOUSE_ASSETS, empty when unset
        std::string executable;    // the running binary's path, empty when unknown
        std::string buildDir;      // the build tree this binary was built in
        std::string sourceAssets;  // the source tree's assets folder
    };

    // The folder to use, or empty with `error` naming every place that was tried and what to do.
    static std::string Find(const Inputs& inputs, std::string* error);
    // The same, for this process.
    static std::string FindForThisGame(const std::string& option, std::string* error);

  private:
    static std::vector<std::string> Candidates(const Inputs& inputs);
    static bool InsideFolder(const std::string& path, const std::string& folder);
};

}  // namespace bh
