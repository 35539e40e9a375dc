#pragma once
// The base of every game behaviour. Game classes override only these hooks; the engine calls them
// in scene order (depth first, children in order) following the frame order of the engine.

#include <functional>
#include <string>

#include "component.h"
#include "scene_object.h"
#include "timed_sequence.h"

namespace bh {

class Collider;
struct MoverHit;
struct PointerEvent;

class Behaviour : public Component {
  public:
    // Lifecycle
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsTick() {}
    virtual void OnDestroy() {}
    // Contacts of this object's colliders with trigger volumes, and the character mover's hits
    virtual void OnTriggerEnter(const Collider&) {}
    virtual void OnTriggerStay(const Collider&) {}
    virtual void OnTriggerExit(const Collider&) {}
    virtual void OnMoverHit(const MoverHit&) {}
    // Pointer events on the widget of this object
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    // The keyboard or gamepad focus ring came to the widget of this object
    virtual void OnFocus() {}
    // The mouse wheel turned over the scroll view of this object (or its content), after the
    // view has scrolled
    virtual void OnScroll(const PointerEvent&) {}

    // Timed sequences run on this behaviour
    SequenceHandle StartSequence(TimedSequence sequence);
    void StopSequence(SequenceHandle& handle) { handle.Stop(); }
    void StopAllSequences();

    // Delayed calls, in game seconds
    void Invoke(const std::string& operation, float delaySeconds);  // a registered operation
    void InvokeLater(float delaySeconds, std::function<void()> call);
    void CancelInvoke();
    bool IsInvoking() const;

    bool Started() const { return started_; }

    // Engine side: each hook call is guarded so one failing behaviour cannot stop the game.
    void RunFirstFrame();
    template <class F>
    void Guarded(const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportFailure(hook, e.what());
        }
    }

  protected:
    void OnFirstActivation() override;
    void OnLive() override;
    void OnUnlive() override;
    void OnObjectDeactivated() override;
    void OnDestroying() override;

  private:
    void ReportFailure(const char* hook, const char* what) const;
    bool started_ = false;
};

}  // namespace bh
