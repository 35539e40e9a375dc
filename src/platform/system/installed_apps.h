#pragma once
// Whether another app is installed. On the desktop an app id counts as installed when a desktop
// entry <id>.desktop exists in an `applications` folder of the XDG data directories.

#include <optional>
#include <string>
#include <vector>

namespace bh {

// What InstalledApps holds, owned by the engine context (a fresh one per context).
struct InstalledAppsState {
    std::optional<std::vector<std::string>> override_;
};

class InstalledApps {
  public:
    static bool IsInstalled(const std::string& appId);
    // The driver's `apps installed`: from now on exactly these ids count as installed.
    static void Override(std::vector<std::string> ids) { S().override_ = std::move(ids); }
    static void ClearOverride() { S().override_.reset(); }

  private:
    static InstalledAppsState& S();
};

}  // namespace bh
