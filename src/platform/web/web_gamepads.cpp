/*
 * Turns the browser's polled gamepad state into connect, button, axis and disconnect reports. Each
 * poll compares a pad's fresh state with the copy kept in pads_, reports the differences and
 * stores them. Pads missing from the poll are then reported as disconnected and forgotten. Poll
 * has to run regularly, since a press that starts and ends between two polls is not noticed.
 */
#include "platform/web/web_gamepads.h"

#include <emscripten/html5.h>

#include <cstring>

namespace bh {
namespace {

constexpr int kFirstPadId = 1000;  // apart from the ids other input paths use

// The standard layout's buttons the game knows, by their number in it.
struct Mapped {
    // Also the place in Pad::buttons, which holds 16 entries, so it must stay within 0..15.
    int index;
    Gamepad::Button button;
};
// Numbers 6 and 7 are left out because Poll passes them on as the trigger axes.
constexpr Mapped kButtons[] = {
    {0, Gamepad::Button::A},
    {1, Gamepad::Button::B},
    {2, Gamepad::Button::X},
    {3, Gamepad::Button::Y},
    {4, Gamepad::Button::LeftShoulder},
    {5, Gamepad::Button::RightShoulder},
    {8, Gamepad::Button::Back},
    {9, Gamepad::Button::Start},
    {12, Gamepad::Button::DpadUp},
    {13, Gamepad::Button::DpadDown},
    {14, Gamepad::Button::DpadLeft},
    {15, Gamepad::Button::DpadRight},
};

}  // namespace

void WebGamepads::Poll() {
    if (!supported_) return;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        supported_ = false;  // no Gamepad API in this browser: the game plays without pads
        return;
    }
    const int count = emscripten_get_num_gamepads();
    std::map<int, bool> seen;
    for (int index = 0; index < count; ++index) {
        EmscriptenGamepadEvent state;
        // A pad skipped here stays out of seen, so if it was known before, the loop at the end
        // disconnects it.
        if (emscripten_get_gamepad_status(index, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
            !state.connected || std::strcmp(state.mapping, "standard") != 0)
            continue;
        seen[index] = true;
        const int id = kFirstPadId + index;
        // A new pad starts with everything released and centred, so a button already held is
        // reported as pressed in this same poll.
        auto [it, added] = pads_.try_emplace(index);
        if (added) Gamepad::Get().Connected(id);
        Pad& pad = it->second;
        for (const Mapped& m : kButtons) {
            const bool down = m.index < state.numButtons && state.digitalButton[m.index];
            if (down == pad.buttons[std::size_t(m.index)]) continue;
            pad.buttons[std::size_t(m.index)] = down;
            Gamepad::Get().SetButton(id, m.button, down);
        }
        // The sticks (y down, as the desktop reports them), then the triggers, 0..1.
        const float axes[6] = {
            state.numAxes > 0 ? float(state.axis[0]) : 0.0f,
            state.numAxes > 1 ? float(state.axis[1]) : 0.0f,
            state.numAxes > 2 ? float(state.axis[2]) : 0.0f,
            state.numAxes > 3 ? float(state.axis[3]) : 0.0f,
            state.numButtons > 6 ? float(state.analogButton[6]) : 0.0f,
            state.numButtons > 7 ? float(state.analogButton[7]) : 0.0f,
        };
        static constexpr Gamepad::Axis kAxes[6] = {
            Gamepad::Axis::LeftX,  Gamepad::Axis::LeftY,       Gamepad::Axis::RightX,
            Gamepad::Axis::RightY, Gamepad::Axis::TriggerLeft, Gamepad::Axis::TriggerRight};
        for (int a = 0; a < 6; ++a) {
            if (axes[a] == pad.axes[std::size_t(a)]) continue;
            pad.axes[std::size_t(a)] = axes[a];
            Gamepad::Get().SetAxis(id, kAxes[a], axes[a]);
        }
    }
    for (auto it = pads_.begin(); it != pads_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        // The id is rebuilt as it was on connecting: index 2 gives 1002.
        Gamepad::Get().Disconnected(kFirstPadId + it->first);
        it = pads_.erase(it);
    }
}

// Pads still plugged in would be announced as new by a later Poll, since pads_ is empty.
void WebGamepads::Close() {
    for (const auto& [index, pad] : pads_)
        Gamepad::Get().Disconnected(kFirstPadId + index);
    pads_.clear();
}

}  // namespace bh
