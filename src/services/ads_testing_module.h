#pragma once
// An on-screen panel for trying the ads by hand: one toggle per ad kind shows whether it has
// loaded, and buttons request, show, hide and stop them through the ad mediator. The mediator
// reports each status change to the panel its _Ads_Testing_Module field names.

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace bh {

class Ads_Testing_Module : public Behaviour {
  public:
    bool Is_interstitial_Loaded = false;
    bool Is_Banner_Loaded = false;
    bool Is_RVideo_Loaded = false;
    Ref<Toggle> Is_interstitial_Loaded_Toggle;
    Ref<Toggle> Is_Banner_Loaded_Toggle;
    Ref<Toggle> Is_RVideo_Loaded_Toggle;
    // The part of the panel that opens and closes (a hidden test tool, not for players).
    Ref<SceneObject> panel;
    // The line inside the panel where the mediator's load warnings go: developer words that a
    // child never meets, since only this panel shows them.
    Ref<Text> warningText;

    // The mediator lives across scenes while this panel belongs to one scene, so the panel
    // introduces itself (and its warning line) to the mediator when it starts.
    void OnFirstFrame() override;

    // Status reports from the mediator
    void Request_Banner_Status(bool _State);
    void Request_Inter_Status(bool _State);
    void Request_Rvideo_Status(bool _State);

    // Buttons
    void Request_Banner();
    void Start_Banner();
    void Hide_Banner();
    void Stop_Banner();
    void Request_Inter();
    void Load_Inter();
    void Request_RVideo();
    void Load_RVideo();

    // Opens the panel when closed and closes it when open.
    void TogglePanel();

    static void Bind(ClassBinder<Ads_Testing_Module>& b);

  private:
    static void Show(const Ref<Toggle>& toggle, bool on);
};

}  // namespace bh
