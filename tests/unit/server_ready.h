#pragma once
// A local test server started on its own thread takes a moment to enter its accept loop; a stop
// asked for before that is lost and the server then runs for ever. Tests wait for the loop.
#include <httplib.h>

#include <chrono>
#include <thread>

namespace bh::test {

inline void WaitUntilListening(const httplib::Server& server) {
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace bh::test
