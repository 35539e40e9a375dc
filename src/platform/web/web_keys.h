#pragma once
// The browser's key names (KeyboardEvent.code and .key) as the game's input registry knows keys:
// the desktop's names ("A", "Left", "Space", "Return", "Left Shift", "F9").

#include <string>

namespace bh {

class WebKeys {
  public:
    // The game's name of the key, or empty for a key the game has no name for.
    static std::string Name(const char* code, const char* key);
};

}  // namespace bh
