#include "platform/desktop/link_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/system/log.h"

extern char** environ;

namespace bh {

bool LinkLauncher::Launch(const std::string& url) {
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not open \"" + url +
                   "\": no desktop handler (xdg-open) could be started");
        return false;
    }
    // The handler ends on its own time (often at once, sometimes with the browser): a small
    // thread of its own waits for it, so it never lingers as a zombie and no frame waits.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace bh
