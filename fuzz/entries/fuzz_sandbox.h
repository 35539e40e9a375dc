#pragma once
// What every fuzz entry shares: the game set up once as a headless run that reaches no network
// (every web address is sent to a file that does not exist, and anything curl would still open
// goes to a proxy on a closed local port), a scratch folder of its own, and a stop that turns a
// broken promise of the game into a crash the fuzzer keeps.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bh::fuzz {

class FuzzSandbox {
  public:
    // Once per process; later calls do nothing.
    static void Prepare();
    // An empty folder of this process (in /dev/shm where there is one), removed at exit.
    static const std::string& ScratchDir();
    // The engine and the game's process-wide state as in a fresh run: no scene, no log lines,
    // the persistent store closed (values in memory only).
    static void FreshGame();
    // Prints `what` and aborts: the input broke something the game promises.
    [[noreturn]] static void Fail(const std::string& what);
    static void Require(bool ok, const std::string& what) {
        if (!ok) Fail(what);
    }
    static std::string Text(const std::uint8_t* data, std::size_t size) {
        return std::string(reinterpret_cast<const char*>(data), size);
    }
};

}  // namespace bh::fuzz
