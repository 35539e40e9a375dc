/*
 * Runs coroutines in steps across frames and destroys them when they end. StartState moves a
 * coroutine into a shared SequenceState, lists it in running_ and runs it to its first wait, where
 * an await_suspend records in that state what it waits for. Tick later tests that record and calls
 * Resume, which runs the next step and passes an ended sequence to Finish and then to its awaiting
 * parent. Finish destroys the coroutine, and Purge drops its state from the list.
 */
#include "platform/scene/timed_sequence.h"

#include <algorithm>
#include <exception>

#include "platform/scene/behaviour.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/system/log.h"

namespace bh {

// Rethrows to learn the exception's type. After the return the coroutine stands at its final
// suspend, so Resume treats a failed sequence as ended and a parent awaiting it carries on.
void TimedSequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        std::string who = state && state->owner ? state->owner->ClassName() : "sequence";
        Log::Error(who + " sequence failed: " + e.what());
    } catch (...) {
        Log::Error("A timed sequence failed with an unknown error");
    }
}

TimedSequence& TimedSequence::operator=(TimedSequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

TimedSequence::~TimedSequence() {
    if (handle_) handle_.destroy();  // made but never started
}

// The child takes its first step here, inside the parent's own step. Returning false lets the
// parent go on without suspending; this also happens when the child was refused for an inactive
// owner, since it comes back finished.
bool TimedSequence::await_suspend(Handle parent) {
    SequenceState* parentState = parent.promise().state;
    auto child =
        Sequences().StartState(parentState ? parentState->owner : nullptr, std::move(*this));
    if (!child || child->finished) return false;  // ran to its end at once: carry on
    parentState->wait = WaitKind::Sequence;
    parentState->child = child;
    child->parent = parentState->weak_from_this();
    parentState->suspendedFrame = Time::FrameCount();
    return true;
}

void WaitAwaiter::await_suspend(TimedSequence::Handle h) {
    SequenceState* s = h.promise().state;
    s->wait = kind;
    s->suspendedFrame = Time::FrameCount();
    s->condition = std::move(condition);
    // A point on the clock, not a duration: Wait(2) at game time 10 gives 12.
    if (kind == WaitKind::GameTime) s->until = Time::GameTime() + seconds;
    if (kind == WaitKind::UnscaledTime) s->until = Time::UnscaledTime() + seconds;
}

bool SequenceHandle::Running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
}

void SequenceHandle::Stop() {
    if (auto s = state_.lock()) Sequences().Stop(s);
}

SequenceScheduler& Sequences() {
    return EngineContext::Current().sequences();
}

SequenceScheduler::~SequenceScheduler() {
    for (auto& s : running_)
        Finish(*s);
}

SequenceHandle SequenceScheduler::Start(Behaviour* owner, TimedSequence sequence) {
    return SequenceHandle(StartState(owner, std::move(sequence)));
}

std::shared_ptr<SequenceState> SequenceScheduler::StartState(Behaviour* owner,
                                                             TimedSequence sequence) {
    if (!sequence.Valid()) return nullptr;
    auto state = std::make_shared<SequenceState>();
    state->handle = sequence.Release();
    state->handle.promise().state = state.get();
    state->owner = owner;
    // The token tells Tick that the owner is gone without dereferencing the raw owner pointer.
    if (owner) state->ownerLife = owner->LifeToken();
    // A behaviour whose object is not active in the scene cannot run sequences.
    if (owner && !(owner->Owner() && owner->Owner()->ActiveInScene())) {
        Log::Error(owner->ClassName() +
                   " could not start a sequence because its object is inactive");
        Finish(*state);
        return state;
    }
    // Listed before its first step, so that a stop or a query made by that step finds it.
    running_.push_back(state);
    Resume(state);
    return state;
}

void SequenceScheduler::Resume(const std::shared_ptr<SequenceState>& state) {
    state->wait = WaitKind::None;
    state->child.reset();
    state->condition = nullptr;
    state->running = true;
    state->handle.resume();
    // Cleared before Finish, which would otherwise just mark the state stopped and leave the
    // coroutine undestroyed.
    state->running = false;
    if (state->handle.done() || state->stopped) {
        Finish(*state);
        ResumeAwaitingParent(*state);
    }
}

// A sequence that ended in this frame's resumes carries its awaiting parent on at once, so a
// chain of nested sequences goes on in the frame its innermost step ends.
void SequenceScheduler::ResumeAwaitingParent(const SequenceState& child) {
    std::shared_ptr<SequenceState> parent = child.parent.lock();
    if (!parent || !child.finished || parent->finished || parent->stopped || parent->running ||
        parent->wait != WaitKind::Sequence || parent->child.get() != &child)
        return;
    if (parent->owner && parent->ownerLife.expired()) {
        Finish(*parent);
        return;
    }
    // If this step ends the parent too, Resume comes back here for the next one up: with A
    // awaiting B awaiting C, the end of C can carry B and A to their ends in one call.
    Resume(parent);
}

void SequenceScheduler::Finish(SequenceState& state) {
    if (state.running) {  // stopped from inside its own step: freed when that step suspends
        state.stopped = true;
        return;
    }
    if (state.finished) return;
    // Set before destroy, which runs the destructors of the coroutine's locals: if one of them
    // stops this sequence again, the check above returns early.
    state.finished = true;
    if (state.handle) state.handle.destroy();
    state.handle = {};
    state.child.reset();
    state.condition = nullptr;
}

bool SequenceScheduler::WaitIsOver(const SequenceState& s) const {
    if (s.suspendedFrame >= Time::FrameCount()) return false;  // never in the frame it waited
    switch (s.wait) {
        case WaitKind::GameTime:
            // The margin absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which
            // still counts as 1.0.
            return Time::GameTime() + 1e-9 >= s.until;
        case WaitKind::UnscaledTime:
            return Time::UnscaledTime() + 1e-9 >= s.until;
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Condition:
            return !s.condition || s.condition();
        case WaitKind::Sequence:
            return !s.child || s.child->finished;
        case WaitKind::None:
            return false;
    }
    return false;
}

void SequenceScheduler::Tick() {
    // Steps may start or stop sequences and so change running_, hence the walk over a copy. A
    // sequence started during the walk is not in it, and one stopped earlier in the walk is
    // skipped by the flags below.
    tickList_.assign(running_.begin(), running_.end());
    for (auto& s : tickList_) {
        if (s->finished || s->stopped || s->running) continue;
        if (s->owner && s->ownerLife.expired()) {
            Finish(*s);
            continue;
        }
        if (WaitIsOver(*s)) Resume(s);
    }
    tickList_.clear();
    Purge();
}

void SequenceScheduler::Purge() {
    std::erase_if(running_, [](const auto& s) { return s->finished; });
}

void SequenceScheduler::Stop(const std::shared_ptr<SequenceState>& state) {
    if (!state) return;
    // Finishing a parent does not end its child, so the nested chain is stopped from the innermost
    // up. Stopping a child alone does not stop its parent, which carries on.
    if (state->child) Stop(state->child);
    Finish(*state);
    if (!state->running) Purge();
}

void SequenceScheduler::StopOwnedBy(const Behaviour* owner) {
    // Objects are switched off and on during play (rooms, markers): one without sequences of its
    // own costs nothing, no copy and no allocation.
    if (std::none_of(running_.begin(), running_.end(),
                     [&](auto& s) { return s->owner == owner && !s->finished; }))
        return;
    // Copy: stopping may free a sequence that started another.
    auto owned = running_;
    for (auto& s : owned)
        if (s->owner == owner && !s->finished) Finish(*s);
    Purge();
}

void SequenceScheduler::StopAll() {
    auto all = running_;
    for (auto& s : all)
        Finish(*s);
    Purge();
}

// Still counts a sequence stopped inside its own step until that step suspends; IsRunning does
// not.
std::size_t SequenceScheduler::RunningCount() const {
    return std::size_t(
        std::count_if(running_.begin(), running_.end(), [](auto& s) { return !s->finished; }));
}

bool SequenceScheduler::IsRunning(const Behaviour* owner) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](auto& s) { return s->owner == owner && !s->finished && !s->stopped; });
}

}  // namespace bh
