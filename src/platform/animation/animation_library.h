#pragma once
// Clips shared by name: assets/animations.json maps a clip's name to its scene form (see
// animation_clip.h). A component's clip list may name one ("clips": ["MarkerBob"]) instead of
// writing it out, or take one and change some of it ({"like": "MarkerBob", "length": 2}).

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace bh {

class AnimationLibrary {
  public:
    // The scene form of the shared clip `name`, its own "name" filled in; throws FieldError when
    // there is none or the library cannot be read.
    static nlohmann::json Find(const std::string& name);
    // Forgets what was read, so the next use reads the assets folder again.
    static void Clear();

  private:
    static const std::map<std::string, nlohmann::json>& Clips();
};

}  // namespace bh
