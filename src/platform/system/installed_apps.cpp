/*
 * Tells whether an app is installed by looking for its desktop entry in the XDG data directories.
 * An override list in the engine context, when set, answers instead and the disk is not touched.
 * Otherwise the id is checked first, then the directories are tried in order, the user's before
 * the system's.
 */
#include "platform/system/installed_apps.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include "platform/context/engine_context.h"

namespace bh {

InstalledAppsState& InstalledApps::S() {
    return EngineContext::Current().installedApps();
}
namespace {

bool SafeId(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) {
                           // std::isalnum is undefined for negative values, which a plain char may
                           // hold for non-ASCII bytes.
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' ||
                                  c == '_' || c == '-';
                       }) &&
           id.find("..") == std::string::npos;
}

std::vector<std::string> DataDirs() {
    std::vector<std::string> dirs;
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    if (home && *home)
        dirs.push_back(home);
    else if (user && *user)
        dirs.push_back(std::string(user) + "/.local/share");
    const char* system = std::getenv("XDG_DATA_DIRS");
    std::string list = system && *system ? system : "/usr/local/share:/usr/share";
    // Empty entries are skipped: "/a::/b" yields "/a" and "/b". After the last entry start is one
    // past the size, which ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t colon = list.find(':', start);
        if (colon == std::string::npos) colon = list.size();
        if (colon > start) dirs.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    return dirs;
}

}  // namespace

bool InstalledApps::IsInstalled(const std::string& appId) {
    if (S().override_)
        return std::find(S().override_->begin(), S().override_->end(), appId) !=
               S().override_->end();
    // An id is a file name here, so anything that could leave the folder counts as not installed.
    if (!SafeId(appId)) return false;
    // With an error code, a failed lookup counts as no match instead of throwing, and the search
    // goes on.
    std::error_code ec;
    for (const auto& dir : DataDirs())
        if (std::filesystem::is_regular_file(
                std::filesystem::path(dir) / "applications" / (appId + ".desktop"), ec))
            return true;
    return false;
}

}  // namespace bh
