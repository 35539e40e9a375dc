#pragma once
// Timed sequences: coroutines run on a behaviour that wait seconds of game time (or unscaled
// time, the next frame, a download, another sequence) between their steps. Starting one runs it
// to its first wait inside the caller's call; the rest resumes in later frames, in step 5 of the
// frame. A sequence ends with its last step, when stopped through its handle, when its
// behaviour's object stops being active in the scene or is destroyed, and with its scene.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bh {

class Behaviour;
struct SequenceState;

class TimedSequence {
  public:
    struct promise_type {
        SequenceState* state = nullptr;
        TimedSequence get_return_object() {
            return TimedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedSequence() = default;
    explicit TimedSequence(Handle h) : handle_(h) {}
    TimedSequence(TimedSequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    TimedSequence& operator=(TimedSequence&& other) noexcept;
    TimedSequence(const TimedSequence&) = delete;
    TimedSequence& operator=(const TimedSequence&) = delete;
    ~TimedSequence();

    bool Valid() const { return bool(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // `co_await Other()` inside a sequence starts Other on the same behaviour and waits for it.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// What a suspended sequence waits for.
enum class WaitKind { None, GameTime, UnscaledTime, NextFrame, Condition, Sequence };

struct SequenceState : std::enable_shared_from_this<SequenceState> {
    TimedSequence::Handle handle;
    Behaviour* owner = nullptr;
    std::weak_ptr<char> ownerLife;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::uint64_t suspendedFrame = 0;
    std::function<bool()> condition;
    std::shared_ptr<SequenceState> child;
    std::weak_ptr<SequenceState> parent;  // a sequence awaiting this one
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// A handle to a started sequence, to stop it or ask whether it still runs.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> state) : state_(std::move(state)) {}
    bool Running() const;
    void Stop();
    bool operator==(const SequenceHandle& o) const { return state_.lock() == o.state_.lock(); }

  private:
    std::weak_ptr<SequenceState> state_;
};

// Awaitables
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h);
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (stands still while the time scale is 0).
inline WaitAwaiter Wait(double seconds) {
    return {WaitKind::GameTime, seconds, {}};
}
// Waits `seconds` of unscaled time.
inline WaitAwaiter WaitUnscaled(double seconds) {
    return {WaitKind::UnscaledTime, seconds, {}};
}
// Resumes in the next frame.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0, {}};
}
// Resumes in the first later frame in which `done` returns true (a download finishing, say).
// Bind it to a named variable before `co_await` when the lambda captures anything with a
// destructor: GCC 12 destroys such temporaries inside a co_await expression twice.
inline WaitAwaiter WaitUntil(std::function<bool()> done) {
    return {WaitKind::Condition, 0.0, std::move(done)};
}

// Runs and resumes every sequence. One per engine.
class SequenceScheduler {
  public:
    SequenceScheduler() = default;
    ~SequenceScheduler();

    SequenceHandle Start(Behaviour* owner, TimedSequence sequence);
    std::shared_ptr<SequenceState> StartState(Behaviour* owner, TimedSequence sequence);
    // Step 5 of the frame: resume every sequence whose wait is over.
    void Tick();
    void StopOwnedBy(const Behaviour* owner);
    void StopAll();
    void Stop(const std::shared_ptr<SequenceState>& state);
    std::size_t RunningCount() const;
    bool IsRunning(const Behaviour* owner) const;

  private:
    void Resume(const std::shared_ptr<SequenceState>& state);
    bool WaitIsOver(const SequenceState& state) const;
    static void Finish(SequenceState& state);
    void ResumeAwaitingParent(const SequenceState& child);
    void Purge();

    std::vector<std::shared_ptr<SequenceState>> running_;
    std::vector<std::shared_ptr<SequenceState>> tickList_;  // reused every frame, no allocation
};

SequenceScheduler& Sequences();

}  // namespace bh
