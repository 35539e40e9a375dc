/*
 * Holds function calls until their game time comes, then makes them in order of due time. Add
 * stamps a call with its due time and frame and puts it in calls_; Tick moves the ripe ones to
 * due_ and runs them there. That split lets a running call use Add or CancelOwnedBy without
 * upsetting the loop.
 */
#include "platform/scene/delayed_calls.h"

#include <algorithm>

#include "platform/scene/behaviour.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"

namespace bh {

DelayedCalls& DelayedCalls::Get() {
    return EngineContext::Current().delayedCalls();
}

void DelayedCalls::Add(Behaviour* owner, float delaySeconds, std::string name,
                       std::function<void()> call) {
    Call c;
    c.owner = owner;
    // The weak token tells Tick whether the owner is gone without touching the raw pointer.
    if (owner) c.ownerLife = owner->LifeToken();
    // A negative delay counts as zero: added in frame 10, such a call runs in frame 11 at the
    // earliest.
    c.due = Time::GameTime() + std::max(0.0f, delaySeconds);
    c.frame = Time::FrameCount();
    c.name = std::move(name);
    c.call = std::move(call);
    calls_.push_back(std::move(c));
}

void DelayedCalls::CancelOwnedBy(const Behaviour* owner) {
    for (auto& c : calls_)
        if (c.owner == owner) c.cancelled = true;
    // These are only flagged, since erasing would break Tick's loop over due_.
    for (auto& c : due_)  // calls of the running tick not yet made
        if (c.owner == owner) c.cancelled = true;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool DelayedCalls::HasPending(const Behaviour* owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == owner && !c.cancelled; });
}

void DelayedCalls::Tick() {
    if (calls_.empty()) return;
    double now = Time::GameTime() + 1e-9;
    std::uint64_t frame = Time::FrameCount();
    // Take the due calls out first: a call may schedule or cancel others.
    auto split = std::stable_partition(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !(c.due <= now && c.frame < frame);
    });
    due_.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
    calls_.erase(split, calls_.end());
    // A stable sort keeps calls with equal due times in the order they were added.
    std::stable_sort(due_.begin(), due_.end(),
                     [](const Call& a, const Call& b) { return a.due < b.due; });
    for (auto& c : due_) {
        if (c.cancelled || (c.owner && c.ownerLife.expired())) continue;
        if (c.owner)
            c.owner->Guarded("Invoke", [&] { c.call(); });
        else
            c.call();
    }
    due_.clear();
}

}  // namespace bh
