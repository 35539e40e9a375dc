#pragma once
// Opens an address with the desktop's handler (xdg-open). The address is one argument of the
// handler, never text for a shell, and no frame waits for the handler to finish.

#include <string>

namespace bh {

class LinkLauncher {
  public:
    // False (with a line in the log) when no handler could be started.
    static bool Launch(const std::string& url);
};

}  // namespace bh
