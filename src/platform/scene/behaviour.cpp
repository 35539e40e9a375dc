/*
 * Connects a behaviour to the sequence runner and the delayed-call queue, and turns component
 * notifications into the game's hooks. Hooks run through Guarded, which logs a standard exception
 * instead of letting it escape. Sequences and delayed calls are registered under this behaviour,
 * so they can be stopped together.
 */
#include "platform/scene/behaviour.h"

#include "platform/scene/delayed_calls.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"

namespace bh {

SequenceHandle Behaviour::StartSequence(TimedSequence sequence) {
    return Sequences().Start(this, std::move(sequence));
}

void Behaviour::StopAllSequences() {
    Sequences().StopOwnedBy(this);
}

void Behaviour::Invoke(const std::string& operation, float delaySeconds) {
    const ClassInfo* info = Class();
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    // The delayed call passes no arguments, so an operation that needs some is refused now rather
    // than when the delay ends.
    if (!op || !op->argTypes.empty()) {
        Log::Error(ClassName() + " has no operation without arguments named " + operation +
                   " to invoke");
        return;
    }
    DelayedCalls::Get().Add(this, delaySeconds, operation,
                            [this, op] { op->invoke(this, {}, nullptr); });
}

void Behaviour::InvokeLater(float delaySeconds, std::function<void()> call) {
    DelayedCalls::Get().Add(this, delaySeconds, "", std::move(call));
}

void Behaviour::CancelInvoke() {
    DelayedCalls::Get().CancelOwnedBy(this);
}
bool Behaviour::IsInvoking() const {
    return DelayedCalls::Get().HasPending(this);
}

void Behaviour::RunFirstFrame() {
    if (started_) return;
    // Set before the hook runs, so a hook that throws is not tried again.
    started_ = true;
    Guarded("OnFirstFrame", [&] { OnFirstFrame(); });
}

void Behaviour::OnFirstActivation() {
    Guarded("OnCreate", [&] { OnCreate(); });
}

void Behaviour::OnLive() {
    Guarded("OnEnable", [&] { OnEnable(); });
}

void Behaviour::OnUnlive() {
    Guarded("OnDisable", [&] { OnDisable(); });
}

// Delayed calls stay pending here; only the sequences end.
void Behaviour::OnObjectDeactivated() {
    StopAllSequences();
}

void Behaviour::OnDestroying() {
    // Pending calls hold a raw pointer to this behaviour, so they are dropped before it is freed.
    StopAllSequences();
    CancelInvoke();
    Guarded("OnDestroy", [&] { OnDestroy(); });
}

void Behaviour::ReportFailure(const char* hook, const char* what) const {
    std::string where = Owner() ? Owner()->Path() : std::string("?");
    Log::Error(ClassName() + "." + hook + " on " + where + " failed: " + what);
}

}  // namespace bh
