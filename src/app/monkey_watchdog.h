#pragma once
// Catches a frame that never returns: a thread that, when no frame has finished for a while,
// prints what the monkey tester was doing (seed, event) and ends the process with status 1.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace bh {

class MonkeyWatchdog {
  public:
    explicit MonkeyWatchdog(double seconds) : seconds_(seconds) {}
    ~MonkeyWatchdog() { Stop(); }
    MonkeyWatchdog(const MonkeyWatchdog&) = delete;
    MonkeyWatchdog& operator=(const MonkeyWatchdog&) = delete;

    void Start();
    void Stop();
    // What to print should the game hang from now on.
    void Doing(const std::string& what);
    void FrameDone() { frames_.fetch_add(1, std::memory_order_relaxed); }

  private:
    void Watch();

    double seconds_;
    std::atomic<std::uint64_t> frames_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::string doing_;
    std::thread thread_;
};

}  // namespace bh
