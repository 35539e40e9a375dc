#include "platform/ui/key_shortcut.h"

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/ui/ui_system.h"

namespace bh {

void KeyShortcut::Bind(ClassBinder<KeyShortcut>& b) {
    b.Field("key", &KeyShortcut::key).Field("onPress", &KeyShortcut::onPress);
}

static void PressShortcuts() {
    if (!Input::AnyKeyDown()) return;  // most frames: nothing to press, nothing to gather
    // Each key presses at most one widget: the topmost visible one it is bound to.
    std::vector<std::string> used;
    auto shortcuts = Engine::Get().FindLive<KeyShortcut>();
    for (auto it = shortcuts.rbegin(); it != shortcuts.rend(); ++it) {
        KeyShortcut* s = *it;
        if (!Input::GetKeyDown(s->key)) continue;
        if (std::find(used.begin(), used.end(), s->key) != used.end()) continue;
        if (!s->onPress.empty()) {
            used.push_back(s->key);
            FireAll(s->onPress);
            continue;
        }
        UiSystem& ui = UiSystem::Get();
        glm::vec2 centre = ui.CenterOf(s->Owner());
        if (ui.IsCovered(s->Owner(), centre)) continue;
        used.push_back(s->key);
        ui.Tap(centre, 90);  // a pointer of its own, apart from the mouse and touches
    }
}

void RegisterKeyShortcuts() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Register<KeyShortcut>("KeyShortcut");
    EngineContext::Wire([] { Engine::Get().AddFrameHook(FramePhase::Input, PressShortcuts); });
}

}  // namespace bh
