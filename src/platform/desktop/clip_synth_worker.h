#pragma once
// Makes the game's synthesised sounds on background threads so the window opens without waiting
// for them. The clips go into the asset library at once (empty); their samples are moved in on the
// main thread, either by Deliver once a frame or by Await when a clip is about to be played, so a
// sound is never missing, at worst a first play waits for its own clip.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bh {

struct AudioClip;

class ClipSynthWorker {
  public:
    ClipSynthWorker() = default;
    ~ClipSynthWorker();  // stops at once: a clip being made is left for the caller to make
    ClipSynthWorker(const ClipSynthWorker&) = delete;
    ClipSynthWorker& operator=(const ClipSynthWorker&) = delete;

    // Adds every clip with a recipe to the library (on this thread) and starts making their
    // samples on up to `threads` others. A second call while running does nothing.
    void Start(int threads);
    // Moves every finished clip's samples into its library clip. Main thread.
    void Deliver();
    // Blocks until this clip's samples are made (if this worker makes it), then delivers them.
    void Await(const AudioClip& clip);
    // This worker still has to deliver this clip's samples. Main thread.
    bool Makes(const AudioClip& clip) const;
    // Await would not block for this clip: made, delivered, not this worker's, or to be made on
    // the caller because the worker was stopped. Main thread.
    bool Ready(const AudioClip& clip) const;
    // Puts this clip first in line for the next free thread (a sound that will start once made).
    void Want(const AudioClip& clip);
    // Every clip has been delivered.
    bool Finished() const;
    void Stop();

  private:
    struct Job {
        std::shared_ptr<AudioClip> clip;
        std::string name;
        std::vector<std::int16_t> samples;
        bool taken = false;      // a thread is making it (guarded by mutex_)
        bool wanted = false;     // made before the others not yet taken (guarded by mutex_)
        bool ready = false;      // samples made (guarded by mutex_)
        bool delivered = false;  // moved into the clip (main thread only)
    };

    void Work();
    // The job of this clip, or nullptr.
    const Job* JobOf(const AudioClip& clip) const;
    // A worker thread's make stops when the worker does; one for a waiting caller never does.
    void Make(std::size_t index, bool mayStop);
    void DeliverLocked(Job& job);

    std::vector<Job> jobs_;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable made_;
    std::size_t undelivered_ = 0;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};  // tells the makers to leave their clips unmade
};

}  // namespace bh
