/*
 * Translates a browser key event into the game's key name, trying fixed names first, then the
 * printed character, then the physical position.
 */
#include "platform/web/web_keys.h"

#include <cctype>
#include <cstring>

namespace bh {
namespace {

struct Named {
    const char* code;
    const char* name;
};

constexpr Named kNamed[] = {
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"Space", "Space"},
    {"Enter", "Return"},
    {"NumpadEnter", "Keypad Enter"},
    {"Escape", "Escape"},
    {"Tab", "Tab"},
    {"Backspace", "Backspace"},
    {"Delete", "Delete"},
    {"ShiftLeft", "Left Shift"},
    {"ShiftRight", "Right Shift"},
    {"ControlLeft", "Left Ctrl"},
    {"ControlRight", "Right Ctrl"},
    {"AltLeft", "Left Alt"},
    {"AltRight", "Right Alt"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "PageUp"},
    {"PageDown", "PageDown"},
};

}  // namespace

// The first match wins. On a French layout, code "KeyQ" with key "a" gives "A", the printed
// letter.
std::string WebKeys::Name(const char* code, const char* key) {
    if (!code) return std::string();
    for (const Named& n : kNamed)
        if (std::strcmp(code, n.code) == 0) return n.name;
    // Letters and digits by what the layout prints (as the desktop names keys), upper case.
    if (key && key[0] && !key[1] && std::isalnum(static_cast<unsigned char>(key[0])))
        return std::string(1, char(std::toupper(static_cast<unsigned char>(key[0]))));
    // Reached when the key prints no single ASCII letter or digit: Shift+1 on a US layout has key
    // "!" and code "Digit1", which gives "1", so the name is the same with or without Shift.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] && !code[4]) return std::string(1, code[3]);
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] && !code[6]) return std::string(1, code[5]);
    // F1 .. F24 keep their names.
    if (code[0] == 'F' && std::isdigit(static_cast<unsigned char>(code[1]))) return code;
    return std::string();
}

}  // namespace bh
