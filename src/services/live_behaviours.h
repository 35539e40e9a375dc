#pragma once
// The live behaviours of a class as a behaviour being created sees them: the engine counts a
// behaviour as live only once its OnCreate has run, so the one asking is added in its place.

#include <vector>

#include "engine/scene.h"

namespace bh {

template <class T>
std::vector<T*> LiveBehavioursWith(const T* self) {
    std::vector<T*> out;
    for (T* t : Engine::Get().AllOf<T>())
        if (t == self || t->IsActiveAndEnabled()) out.push_back(t);
    return out;
}

// The singleton a lazy lookup should settle on: the one already held when it is still there (the
// one that kept itself across loads), else the first live one that is not a copy removing itself
// (`leaving`). A new scene's copy comes before the kept one in scene order until it is freed at
// the frame's end, so simply taking the first live one could hold on to a copy about to vanish.
template <class T, class Leaving>
T* StayingInstance(const Ref<T>& held, Leaving leaving) {
    if (T* t = held.get(); t && !leaving(t)) return t;
    for (T* t : Engine::Get().AllOf<T>())
        if (t->IsActiveAndEnabled() && !leaving(t)) return t;
    return nullptr;
}

}  // namespace bh
