#pragma once
// Turns the bytes of a PNG or JPEG picture into RGBA pixels (rows top first) on a worker thread
// of its own, so a large picture never holds up a frame. The size is checked from the picture's
// header before any pixel memory is taken, so a small file claiming a huge picture costs nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bh {

class PictureDecoder {
  public:
    struct Result {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;  // width * height * 4 bytes when decoded
        std::string error;                 // empty when decoded
    };

    // A queued decode. The worker writes the result once and then publishes `done`; the main
    // thread reads it only after seeing `done`.
    class Job {
      public:
        bool IsDone() const { return done_.load(std::memory_order_acquire); }
        Result Take() { return std::move(result_); }  // after IsDone

      private:
        friend class PictureDecoder;
        std::shared_ptr<const void> keepAlive_;  // owns the bytes until they are decoded
        const unsigned char* data_ = nullptr;
        std::size_t size_ = 0;
        int maxSide_ = 0;
        Result result_;
        std::atomic<bool> done_{false};
    };

    // Queues `size` bytes at `data`, which `owner` keeps alive, for decoding. Dropping the job
    // before it ran skips it.
    static std::shared_ptr<Job> Decode(std::shared_ptr<const void> owner, const unsigned char* data,
                                       std::size_t size, int maxSide);

    // The decoding itself, on the caller's thread: PNG and JPEG only, at most maxSide pixels a
    // side.
    static Result DecodeNow(const unsigned char* data, std::size_t size, int maxSide);

    // On: later decodes run at once on the caller's thread, for runs that must repeat exactly
    // (the monkey tester and the replays of its logs).
    static void RunInline(bool on) { inline_ = on; }

    ~PictureDecoder();

  private:
    PictureDecoder() = default;
    static PictureDecoder& Get();
    void Enqueue(const std::shared_ptr<Job>& job);
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<Job>> queue_;
    std::thread worker_;
    bool stop_ = false;
    static inline bool inline_ = false;  // main thread only
};

}  // namespace bh
