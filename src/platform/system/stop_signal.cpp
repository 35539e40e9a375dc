#include "platform/system/stop_signal.h"

#include <signal.h>

namespace bh {
namespace {

volatile sig_atomic_t g_pending = 0;

extern "C" void NoteStop(int signal) {
    g_pending = signal;
}

}  // namespace

void StopSignal::Install() {
    struct sigaction action = {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read that waits on standard input returns, so the stop is seen.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignal::Pending() {
    return int(g_pending);
}

void StopSignal::ThrowIfPending() {
    if (int signal = Pending()) throw StopRequested{signal};
}

void StopSignal::Clear() {
    g_pending = 0;
}

}  // namespace bh
