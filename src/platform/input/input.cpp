/*
 * Keeps axes, held keys and buttons, and the edges of the running frame in the current engine
 * context's InputState. SetKey and SetMouseButton act only when the held state differs, updating
 * the held set and an edge set together; the getters for keys, buttons and axes read as idle while
 * input is captured. BeginFrameInput has to run before the game reads a frame and EndFrame after
 * it, as the first presses queued clicks and the second drops the edges.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/context/engine_context.h"
#include "platform/system/log.h"

namespace bh {

// Looked up on each call, so a change of the current context changes the whole input state with
// it.
InputState& Input::S() {
    return EngineContext::Current().input();
}
namespace {
constexpr int kMouseButtons = 3;
}

// Key writers and readers both go through this, so "Escape" and "escape" are one entry. The
// unsigned char parameter matters, as std::tolower is undefined for most negative values.
std::string Input::KeyOf(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return key;
}

// Guards the writers; the getters skip it and simply find nothing for a button that does not
// exist.
bool Input::ValidButton(int button) {
    if (button >= 0 && button < kMouseButtons) return true;
    Log::Warning("Mouse button " + std::to_string(button) + " does not exist (0 to " +
                 std::to_string(kMouseButtons - 1) + ")");
    return false;
}

void Input::RegisterAxis(const std::string& name) {
    if (name.empty()) {
        Log::Warning("A virtual axis needs a name");
        return;
    }
    S().axes_.try_emplace(name, 0.0f);
}

void Input::UnregisterAxis(const std::string& name) {
    S().axes_.erase(name);
}

bool Input::HasAxis(const std::string& name) {
    return S().axes_.count(name) != 0;
}

void Input::SetAxis(const std::string& name, float value) {
    if (name.empty()) {
        Log::Warning("A virtual axis needs a name");
        return;
    }
    // NaN and infinity both compare unequal to zero, so once stored they would hide the keyboard
    // in GetAxis until the axis was written again.
    if (!std::isfinite(value)) {
        Log::Warning("Axis " + name + " was given a value that is not a number; kept its value");
        return;
    }
    S().axes_[name] = value;
}

float Input::KeyboardAxis(const std::string& name) {
    // Two keys for one direction count once and opposite ones cancel: Left with A gives -1, Left
    // with D gives 0.
    auto pair = [](const char* minusA, const char* minusB, const char* plusA, const char* plusB) {
        float v = 0.0f;
        if (GetKey(minusA) || GetKey(minusB)) v -= 1.0f;
        if (GetKey(plusA) || GetKey(plusB)) v += 1.0f;
        return v;
    };
    if (name == "Horizontal") return pair("Left", "A", "Right", "D");
    if (name == "Vertical") return pair("Down", "S", "Up", "W");
    return 0.0f;
}

float Input::GetAxis(const std::string& name) {
    if (S().captured_) return 0.0f;
    auto it = S().axes_.find(name);
    float stick = it == S().axes_.end() ? 0.0f : it->second;
    // The two sources are not added: a stick at 0.3 with Left held gives 0.3.
    return stick != 0.0f ? stick : KeyboardAxis(name);
}

void Input::SetKey(const std::string& name, bool down) {
    if (name.empty()) {
        Log::Warning("A key needs a name");
        return;
    }
    std::string key = KeyOf(name);
    // Only presses are refused during a capture. Releases must still get through, because
    // SetCaptured lifts the held keys by this route.
    bool held = S().keys_.count(key) != 0;
    if (down == held) return;           // key repeat
    if (down && S().captured_) return;  // pressed on the ad, not on the game
    if (down) {
        S().keys_.insert(key);
        S().keysDown_.insert(key);
    } else {
        S().keys_.erase(key);
        S().keysUp_.insert(key);
    }
}

bool Input::GetKey(const std::string& name) {
    if (S().keys_.empty() || S().captured_)
        return false;  // the usual case, without lower-casing the name
    return S().keys_.count(KeyOf(name)) != 0;
}
bool Input::GetKeyDown(const std::string& name) {
    if (S().keysDown_.empty() || S().captured_) return false;
    return S().keysDown_.count(KeyOf(name)) != 0;
}
bool Input::GetKeyUp(const std::string& name) {
    if (S().keysUp_.empty() || S().captured_) return false;
    return S().keysUp_.count(KeyOf(name)) != 0;
}

void Input::SetMouseButton(int button, bool down) {
    if (!ValidButton(button)) return;
    bool held = S().buttons_.count(button) != 0;
    if (down == held) return;
    if (down) {
        S().buttons_.insert(button);
        S().buttonsDown_.insert(button);
    } else {
        S().buttons_.erase(button);
        S().buttonsUp_.insert(button);
    }
}

bool Input::GetMouseButton(int button) {
    return !S().captured_ && S().buttons_.count(button) != 0;
}
bool Input::GetMouseButtonDown(int button) {
    return !S().captured_ && S().buttonsDown_.count(button) != 0;
}
bool Input::GetMouseButtonUp(int button) {
    return !S().captured_ && S().buttonsUp_.count(button) != 0;
}

// Clicks wait in a set, so two clicks of one button before the next input step become one.
void Input::QueueMouseClick(int button) {
    if (ValidButton(button)) S().queuedClicks_.insert(button);
}

void Input::BeginFrameInput() {
    for (int button : S().queuedClicks_) {
        SetMouseButton(button, true);
        S().releaseAtEnd_.insert(button);
    }
    S().queuedClicks_.clear();
}

void Input::EndFrame() {
    // Edges must be cleared before the queued clicks are released, or the up edge made below would
    // be lost at once. A click queued before frame 5 is down during frame 5, shows its up edge in
    // frame 6 and is gone when that frame ends.
    S().keysDown_.clear();
    S().keysUp_.clear();
    S().buttonsDown_.clear();
    S().buttonsUp_.clear();
    // A queued click's release shows as an up edge in the frame after it.
    for (int button : S().releaseAtEnd_)
        SetMouseButton(button, false);
    S().releaseAtEnd_.clear();
}

void Input::SetCaptured(bool captured) {
    if (captured == S().captured_) return;
    // With the flag already set, GetKeyUp does not report the releases made below while the
    // capture lasts. They loop over a copy because SetKey erases from keys_, which would
    // invalidate the iterator.
    S().captured_ = captured;
    if (!captured) return;
    // Let go of what is held: a key held into the ad must not walk the baby once it closes.
    for (const std::string& key : std::set<std::string>(S().keys_))
        SetKey(key, false);
}

// Empties the sets directly, not through the setters, so no up edge is left behind.
void Input::Reset() {
    S().captured_ = false;
    S().axes_.clear();
    S().keys_.clear();
    S().keysDown_.clear();
    S().keysUp_.clear();
    S().buttons_.clear();
    S().buttonsDown_.clear();
    S().buttonsUp_.clear();
    S().queuedClicks_.clear();
    S().releaseAtEnd_.clear();
}

}  // namespace bh
