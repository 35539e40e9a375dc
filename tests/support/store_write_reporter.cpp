// Reports the persistent store's commits on standard output when BABYHOUSE_REPORT_WRITES is set:
// "write KEY VALUE [KEY VALUE ...]" just before a commit, "ack KEY VALUE [KEY VALUE ...]" once
// the commit is in the file. The crash harness reads them from a pipe while it kills the game.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/class_registration.h"
#include "platform/storage/persistent_store.h"

namespace bh {
namespace {

// One write(2) per line, so a kill can cut the output only between lines.
void WriteLine(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

void Report(PersistentStore::WritePhase phase, const PersistentStore::Values& values) {
    std::string line = phase == PersistentStore::WritePhase::Begin ? "write" : "ack";
    for (const auto& [key, value] : values)
        line += " " + key + " " + std::to_string(value);
    WriteLine(line + "\n");
}

// Linked only into the test build of the game.
const bool registered = [] {
    ExtraRegistrations().push_back([] {
        if (std::getenv("BABYHOUSE_REPORT_WRITES"))
            PersistentStore::Main().SetWriteObserver(Report);
    });
    return true;
}();

}  // namespace
}  // namespace bh
