#pragma once
// Whether another app is installed. On the desktop an app id counts as installed when a desktop
// entry <id>.desktop exists in an `applications` folder of the XDG data directories.

#include <optional>
#include <string>
#include <vector>

namespace bh {

class InstalledApps {
  public:
    static bool IsInstalled(const std::string& appId);
    // The driver's `apps installed`: from now on exactly these ids count as installed.
    static void Override(std::vector<std::string> ids) { override_ = std::move(ids); }
    static void ClearOverride() { override_.reset(); }

  private:
    static inline std::optional<std::vector<std::string>> override_;
};

}  // namespace bh
