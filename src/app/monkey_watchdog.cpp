/*
 * Ends the process when the frame counter stands still for seconds_. Start launches a thread that
 * polls the counter, Doing names the current work for its message, and Stop wakes and joins it.
 */
#include "app/monkey_watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bh {

void MonkeyWatchdog::Start() {
    thread_ = std::thread([this] { Watch(); });
}

void MonkeyWatchdog::Stop() {
    {
        // Set under the mutex, so the wake-up cannot fall between the watcher's test and its wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void MonkeyWatchdog::Doing(const std::string& what) {
    std::lock_guard lock(mutex_);
    doing_ = what;
}

void MonkeyWatchdog::Watch() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    std::uint64_t seen = frames_.load(std::memory_order_relaxed);
    Clock::time_point since = Clock::now();
    while (!stop_) {
        // Waiting releases the mutex, which lets Doing and Stop in.
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        const std::uint64_t now = frames_.load(std::memory_order_relaxed);
        if (now != seen) {
            seen = now;
            since = Clock::now();
            continue;
        }
        if (std::chrono::duration<double>(Clock::now() - since).count() < seconds_) continue;
        std::fprintf(stderr,
                     "babyhouse: monkey failed: %s\n  broken: no hang: a frame ran for %.0f s\n",
                     doing_.c_str(), seconds_);
        std::fflush(stderr);
        // Skips destructors and exit handlers, which could block on the hung thread.
        std::_Exit(1);
    }
}

}  // namespace bh
