/*
 * Picks the folder the game loads its assets from. FindForThisGame collects the facts about the
 * running process, and Find weighs them without reading the environment itself, so it can also be
 * called with made-up inputs. Apart from a folder given as the option, a folder counts as found
 * only when it holds a scenes folder.
 */
#include "app/asset_locator.h"
#include "bh_source_paths.h"

#include <cstdlib>
#include <filesystem>

namespace bh {

namespace fs = std::filesystem;

std::vector<std::string> AssetLocator::Candidates(const Inputs& inputs) {
    std::vector<std::string> out;
    if (!inputs.executable.empty()) {
        fs::path bin = fs::path(inputs.executable).parent_path();
        out.push_back((bin / "assets").lexically_normal().string());
        out.push_back((bin / "../share/babyhouse/assets").lexically_normal().string());
    }
    // The source tree joins the list last, and an unknown executable path keeps it out, because
    // InsideFolder is false for an empty path.
    if (!inputs.sourceAssets.empty() && !inputs.buildDir.empty() &&
        InsideFolder(inputs.executable, inputs.buildDir))
        out.push_back(inputs.sourceAssets);
    return out;
}

// Compares whole path parts after resolving links, so /b/bin/game lies in /b (the rest is
// bin/game) while /b2/game does not (the rest starts with ..).
bool AssetLocator::InsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    fs::path file = fs::weakly_canonical(path, ec);
    if (ec) return false;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    fs::path rest = file.lexically_relative(root);
    return !rest.empty() && *rest.begin() != "..";
}

std::string AssetLocator::Find(const Inputs& inputs, std::string* error) {
    std::error_code ec;
    // A folder the player named is used as given (the command line already checked it exists);
    // a wrong one is reported when its scenes fail to load, naming it.
    if (!inputs.option.empty()) return inputs.option;
    // A variable that is set but wrong ends the search with an error instead of falling through to
    // the candidates.
    if (!inputs.environment.empty()) {
        if (fs::is_directory(fs::path(inputs.environment) / "scenes", ec))
            return inputs.environment;
        *error = "BABYHOUSE_ASSETS names " + inputs.environment +
                 ", which holds no game assets (no scenes folder); point it at the assets folder "
                 "or unset it";
        return "";
    }
    std::vector<std::string> tried = Candidates(inputs);
    for (const auto& dir : tried)
        if (fs::is_directory(fs::path(dir) / "scenes", ec)) return dir;
    std::string where;
    for (const auto& dir : tried)
        where += (where.empty() ? "" : ", ") + dir;
    *error = "cannot find the game's assets (looked in " + (where.empty() ? "no place" : where) +
             "); reinstall the game, or set BABYHOUSE_ASSETS to its assets folder";
    return "";
}

std::string AssetLocator::FindForThisGame(const std::string& option, std::string* error) {
    Inputs inputs;
    inputs.option = option;
    if (const char* env = std::getenv("BABYHOUSE_ASSETS"); env && *env) inputs.environment = env;
    std::error_code ec;
    // When the link cannot be read, executable stays empty and Candidates returns no folders.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) inputs.executable = exe.string();
    inputs.buildDir = BH_BUILD_DIR;
    inputs.sourceAssets = BH_SOURCE_ASSET_DIR;
    return Find(inputs, error);
}

}  // namespace bh
