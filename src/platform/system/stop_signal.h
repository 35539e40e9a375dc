#pragma once
// SIGTERM and SIGINT as a request to end the game: the handler only notes the signal, and the
// game's loops look at it between frames, so the run unwinds to the start-up code, which closes
// the saved progress cleanly and exits with 128 + the signal's number.

namespace bh {

// Thrown between frames once a stop was requested. Deliberately not a std::exception: the
// handlers that turn a failing frame into a report must let it pass.
struct StopRequested {
    int signal = 0;
};

class StopSignal {
  public:
    // Installs the handlers (before any library installs its own).
    static void Install();
    // The signal that asked to stop, or 0.
    static int Pending();
    // Throws StopRequested when a stop was asked for.
    static void ThrowIfPending();
    // The exit status for a run ended by `signal`.
    static int ExitStatus(int signal) { return 128 + signal; }
    // Forgets a request (tests that raise the signal themselves).
    static void Clear();
};

}  // namespace bh
