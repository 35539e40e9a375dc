#pragma once
// A trigger volume that calls bound operations when something comes in or goes out: a spot on the
// road where the police car is stopped, a toy that wakes when a baby walks up. `otherTag` limits it
// to colliders whose object carries that tag (empty: anything).

#include <string>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

template <class T>
class ClassBinder;

class TriggerEvents : public Behaviour {
  public:
    std::string otherTag;
    std::vector<EventBinding> onEnter;
    std::vector<EventBinding> onExit;

    void OnTriggerEnter(const Collider& other) override;
    void OnTriggerExit(const Collider& other) override;

    static void Bind(ClassBinder<TriggerEvents>& b);

  private:
    bool Accepts(const Collider& other) const;
};

}  // namespace bh
