#pragma once
// Scene data: JSON files of object trees with components and field values, references to other
// objects by path, and template instances with overrides. See the README for the format.
// Bad data stops the load with an error naming the file, the object and the field.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "scene.h"

namespace bh {

class SceneLoader {
  public:
    // Builds a scene (not yet live) from a scene file; nullptr and a reason on bad data.
    static std::unique_ptr<Scene> LoadScene(const std::string& path, const std::string& name,
                                            int buildIndex, std::string* error);
    // Creates an object from assets/templates/<name>.json under `parent` (nullptr: a root of
    // `scene`); it goes live at once when its scene is.
    static SceneObject* Instantiate(const std::string& templateName, Scene* scene,
                                    SceneObject* parent, std::string* error);
    // Parsed files are kept: scene data is parsed once per run.
    static void ClearCache();
};

}  // namespace bh
