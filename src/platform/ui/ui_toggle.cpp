#include "platform/ui/ui_toggle.h"

#include "platform/scene/scene_object.h"

namespace bh {

void Toggle::SetIsOn(bool on, bool notify) {
    bool changed = on != isOn_;
    isOn_ = on;
    ShowGraphic();
    if (changed && notify) FireAll(onValueChanged, {Json(on)});
}

void Toggle::Flip() {
    if (!interactable || !IsActiveAndEnabled()) return;
    SetIsOn(!isOn_, true);
}

void Toggle::ShowGraphic() {
    if (SceneObject* g = graphic.get()) g->SetActive(isOn_);
}

void Toggle::Bind(ClassBinder<Toggle>& b) {
    // Written while live (the driver, a game call) it notifies like a click; scene data does not.
    b.Property<bool>(
         "isOn", [](const Toggle& t) { return t.IsOn(); },
         [](Toggle& t, const bool& v) { t.SetIsOn(v, t.IsActiveAndEnabled()); })
        .Field("interactable", &Toggle::interactable)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Field("graphic", &Toggle::graphic)
        .Operation("SetIsOn", &Toggle::SetIsOn)
        .Operation("Flip", &Toggle::Flip);
}

}  // namespace bh
