#pragma once
// A component lives on a scene object. Platform parts (renderer, collider, widgets, ...) and the
// game's behaviours are both components.

#include <cstdint>
#include <string>

#include "object.h"

namespace bh {

class SceneObject;
struct ClassInfo;

// Changes whenever any component starts or stops being active and enabled (lists of live
// components compare it, with the structure version, to know when to rebuild).
std::uint64_t LiveVersion();

class Component : public Tracked {
  public:
    ~Component() override = default;

    SceneObject* Owner() const { return owner_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the scene: the state in which hooks run (already true
    // inside the first OnCreate, as a behaviour finding its peers expects).
    // A flag kept current on enable, disable, activation and reparenting: hooks ask it often.
    bool IsActiveAndEnabled() const { return activeAndEnabled_; }

    // The registered class of this component (nullptr for an unregistered one).
    const ClassInfo* Class() const;
    const std::string& ClassName() const;

  protected:
    // Platform-internal notifications; behaviours use the hooks of Behaviour instead.
    virtual void OnFirstActivation() {}    // the object is active in the scene for the first time
    virtual void OnLive() {}               // became enabled and active in the scene
    virtual void OnUnlive() {}             // stopped being so
    virtual void OnObjectDeactivated() {}  // the object stopped being active in the scene
    virtual void OnDestroying() {}         // before the component is freed

  private:
    friend class SceneObject;
    void Refresh();  // re-evaluates live_ and sends the notifications
    void SetActiveAndEnabled(bool value);

    SceneObject* owner_ = nullptr;
    mutable const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;              // what OnLive / OnUnlive last told
    bool activeAndEnabled_ = false;  // enabled, with the object active in the scene
    bool activated_ = false;
};

}  // namespace bh
