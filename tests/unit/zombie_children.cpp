/*
 * Walks the numbered folders of /proc, reads each process's stat text and counts those in state Z
 * whose parent is the given process; the result is a snapshot, as processes may come and go during
 * the walk.
 */
#include "zombie_children.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace bh::test {

int ZombieChildren(pid_t parent) {
    namespace fs = std::filesystem;
    int zombies = 0;
    // Passing an error code makes a /proc that cannot be opened an empty walk, giving 0, not an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The command name in brackets may hold spaces; the state and parent follow the last one.
        std::size_t close = stat.rfind(')');
        // A process can vanish between listing and reading, which leaves no text and no bracket.
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && state == 'Z') ++zombies;
    }
    return zombies;
}

}  // namespace bh::test
