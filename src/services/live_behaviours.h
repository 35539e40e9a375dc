#pragma once
// The live behaviours of a class as a behaviour being created sees them: the engine counts a
// behaviour as live only once its OnCreate has run, so the one asking is added in its place.

#include <vector>

#include "platform/engine.h"

namespace bh {

template <class T>
std::vector<T*> LiveBehavioursWith(const T* self) {
    std::vector<T*> out;
    for (T* t : Engine::Get().AllOf<T>())
        if (t == self || t->IsActiveAndEnabled()) out.push_back(t);
    return out;
}

}  // namespace bh
