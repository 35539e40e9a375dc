#pragma once
// Clips shared by name: assets/animations.json maps a name to a clip's scene form (see
// animation_clip.h); the clip plays by its own "name", or by the library's name without one. A
// component's clip list may name one ("clips": ["MarkerBob"]) instead of writing it out, or take
// one and change some of it ({"like": "MarkerBob", "length": 2}).

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace bh {

class AnimationLibrary {
  public:
    // The scene form of the shared clip `name`, with the name it plays by; throws FieldError when
    // there is none or the library cannot be read.
    static nlohmann::json Find(const std::string& name);
    // Forgets what was read, so the next use reads the assets folder again.
    static void Clear();

  private:
    static const std::map<std::string, nlohmann::json>& Clips();
};

}  // namespace bh
