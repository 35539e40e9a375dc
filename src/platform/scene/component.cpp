/*
 * Tracks whether a component is live, meaning enabled on an object active in the scene, and sends
 * a notification when that changes. Refresh does the work; changes to the flag raise a global
 * version.
 */
#include "platform/scene/component.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace bh {
namespace {
std::uint64_t g_liveVersion = 1;
}

std::uint64_t LiveVersion() {
    return g_liveVersion;
}

void Component::SetActiveAndEnabled(bool value) {
    if (activeAndEnabled_ == value) return;
    activeAndEnabled_ = value;
    ++g_liveVersion;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Refresh();
}

void Component::Refresh() {
    bool objectActive = owner_ && owner_->ActiveInScene();
    SetActiveAndEnabled(objectActive && enabled_);
    // Runs once, even for a disabled component.
    if (objectActive && !activated_) {
        activated_ = true;
        OnFirstActivation();
    }
    // Evaluated afresh because OnFirstActivation may have disabled the component or deactivated
    // its object.
    bool live = owner_ && owner_->ActiveInScene() && enabled_;
    if (live == live_) return;
    live_ = live;
    if (live)
        OnLive();
    else
        OnUnlive();
}

const ClassInfo* Component::Class() const {
    if (!class_) class_ = Registry::FindByType(typeid(*this));
    return class_;
}

const std::string& Component::ClassName() const {
    static const std::string unknown = "Component";
    const ClassInfo* info = Class();
    return info ? info->name : unknown;
}

}  // namespace bh
