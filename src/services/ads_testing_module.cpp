/*
 * Shows the load state of the banner, interstitial and rewarded video, and turns button presses
 * into Call_AbMob requests on the shared mediator. On its first frame the panel registers with the
 * mediator, then copies in the current load states and the last warning. After that, state arrives
 * through the three status methods, which set both a toggle and a flag. Request buttons go
 * straight through, while the show, hide and stop buttons act only when the matching flag is true.
 */
#include "services/ads_testing_module.h"

#include "services/ads_mediator.h"
#include "services/ads_type.h"

namespace bh {

// A panel that returns early here gets no catch-up, so its flags keep their starting values and
// its gated buttons do nothing.
void Ads_Testing_Module::OnFirstFrame() {
    Ads_Mediator* mediator = Ads_Mediator::Ads_Mediator_instance.get();
    // Another live panel already hears the reports: this one stays out of the way.
    if (!mediator || (mediator->_Ads_Testing_Module && mediator->_Ads_Testing_Module != this))
        return;
    mediator->_Ads_Testing_Module = this;
    // Handed over before the replay below, so the mediator already holds this panel's line when
    // Diaplay_Warning runs. A panel without a line leaves the mediator's current one in place.
    if (warningText) mediator->Warning_text = warningText;
    // Ads loaded in an earlier scene were reported to no one: start from what is loaded now.
    Request_Banner_Status(mediator->BannerLoaded());
    // The banner state above is a stored mediator flag, but these two query the ad object and give
    // false when none exists.
    Request_Inter_Status(mediator->InterstitialLoaded());
    Request_Rvideo_Status(mediator->RewardedVideoLoaded());
    if (warningText && !mediator->LastWarning().empty())
        mediator->Diaplay_Warning(mediator->LastWarning());
}

// A toggle left unset is skipped, and the callers still update their flags.
void Ads_Testing_Module::Show(const Ref<Toggle>& toggle, bool on) {
    if (toggle) toggle->SetIsOn(on, true);
}

void Ads_Testing_Module::Request_Banner_Status(bool _State) {
    Show(Is_Banner_Loaded_Toggle, _State);
    Is_Banner_Loaded = _State;
}

void Ads_Testing_Module::Request_Inter_Status(bool _State) {
    Show(Is_interstitial_Loaded_Toggle, _State);
    Is_interstitial_Loaded = _State;
}

void Ads_Testing_Module::Request_Rvideo_Status(bool _State) {
    Show(Is_RVideo_Loaded_Toggle, _State);
    Is_RVideo_Loaded = _State;
}

// Not gated by the flag, because a first request has to go out while nothing is loaded.
void Ads_Testing_Module::Request_Banner() {
    Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Request_Banner);
}

void Ads_Testing_Module::Start_Banner() {
    if (Is_Banner_Loaded) Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Show_Banner);
}

void Ads_Testing_Module::Hide_Banner() {
    if (Is_Banner_Loaded) Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Hide_Banner);
}

// Leaves Is_Banner_Loaded as it is: the flag changes only through a status report.
void Ads_Testing_Module::Stop_Banner() {
    if (Is_Banner_Loaded) Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Stop_Banner);
}

void Ads_Testing_Module::Request_Inter() {
    Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Request_Interstitial);
}

void Ads_Testing_Module::Load_Inter() {
    // Tests the last reported state, not the ad itself.
    if (Is_interstitial_Loaded)
        Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Show_Interstitial);
}

void Ads_Testing_Module::Request_RVideo() {
    Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Request_R_Ad);
}

void Ads_Testing_Module::Load_RVideo() {
    if (Is_RVideo_Loaded) Ads_Mediator::Ads_Mediator_instance->Call_AbMob(Ads_Type::Show_R_Ad);
}

// Status reports do not check whether the panel is open, so the flags stay current while it is
// closed.
void Ads_Testing_Module::TogglePanel() {
    if (panel) panel->SetActive(!panel->ActiveSelf());
}

// The names are separate strings, so renaming a member does not rename its binding.
void Ads_Testing_Module::Bind(ClassBinder<Ads_Testing_Module>& b) {
    b.Field("Is_interstitial_Loaded", &Ads_Testing_Module::Is_interstitial_Loaded)
        .Field("Is_Banner_Loaded", &Ads_Testing_Module::Is_Banner_Loaded)
        .Field("Is_RVideo_Loaded", &Ads_Testing_Module::Is_RVideo_Loaded)
        .Field("Is_interstitial_Loaded_Toggle", &Ads_Testing_Module::Is_interstitial_Loaded_Toggle)
        .Field("Is_Banner_Loaded_Toggle", &Ads_Testing_Module::Is_Banner_Loaded_Toggle)
        .Field("Is_RVideo_Loaded_Toggle", &Ads_Testing_Module::Is_RVideo_Loaded_Toggle)
        .Field("panel", &Ads_Testing_Module::panel)
        .Field("warningText", &Ads_Testing_Module::warningText)
        .Operation("Request_Banner_Status", &Ads_Testing_Module::Request_Banner_Status)
        .Operation("Request_Inter_Status", &Ads_Testing_Module::Request_Inter_Status)
        .Operation("Request_Rvideo_Status", &Ads_Testing_Module::Request_Rvideo_Status)
        .Operation("Request_Banner", &Ads_Testing_Module::Request_Banner)
        .Operation("Start_Banner", &Ads_Testing_Module::Start_Banner)
        .Operation("Hide_Banner", &Ads_Testing_Module::Hide_Banner)
        .Operation("Stop_Banner", &Ads_Testing_Module::Stop_Banner)
        .Operation("Request_Inter", &Ads_Testing_Module::Request_Inter)
        .Operation("Load_Inter", &Ads_Testing_Module::Load_Inter)
        .Operation("Request_RVideo", &Ads_Testing_Module::Request_RVideo)
        .Operation("Load_RVideo", &Ads_Testing_Module::Load_RVideo)
        .Operation("TogglePanel", &Ads_Testing_Module::TogglePanel);
}

}  // namespace bh
