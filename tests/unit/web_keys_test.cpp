// The browser's key names as the game's input registry knows them: the keys the game listens
// for must arrive under the desktop's names, whatever the page's keyboard layout prints.
#include <gtest/gtest.h>

#include "platform/web/web_keys.h"

namespace bh {
namespace {

struct KeyCase {
    const char* code;
    const char* key;
    const char* expected;
};

TEST(WebKeysTest, BrowserKeysArriveUnderTheDesktopNames) {
    const KeyCase cases[] = {
        {"ArrowLeft", "ArrowLeft", "Left"},
        {"ArrowUp", "ArrowUp", "Up"},
        {"Space", " ", "Space"},
        {"Enter", "Enter", "Return"},
        {"NumpadEnter", "Enter", "Keypad Enter"},
        {"Escape", "Escape", "Escape"},
        {"Tab", "Tab", "Tab"},
        {"ShiftLeft", "Shift", "Left Shift"},
        {"ShiftRight", "Shift", "Right Shift"},
        {"F9", "F9", "F9"},
        {"F11", "F11", "F11"},
        {"KeyE", "e", "E"},
        {"KeyW", "W", "W"},
        {"Digit3", "3", "3"},
        // A French layout: the key where Q is on other layouts prints A, and A is what it means.
        {"KeyQ", "a", "A"},
        // A letter with no single printable character (a dead key) falls back on its place.
        {"KeyD", "Dead", "D"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(WebKeys::Name(c.code, c.key), c.expected) << c.code << " / " << c.key;
}

TEST(WebKeysTest, KeysTheGameHasNoNameForAreDropped) {
    EXPECT_EQ(WebKeys::Name("AudioVolumeUp", "AudioVolumeUp"), "");
    EXPECT_EQ(WebKeys::Name("IntlBackslash", "<"), "");
    EXPECT_EQ(WebKeys::Name(nullptr, "a"), "");
    EXPECT_EQ(WebKeys::Name("Fn", "Fn"), "");
}

}  // namespace
}  // namespace bh
