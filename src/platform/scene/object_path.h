#pragma once
// Object paths shared by scene data and the driver: "/Root/Child" from a root of the loaded
// scenes (active or not), and descents "Name/Name" or "[N]" (child at index N) from an object.

#include <string>
#include <string_view>
#include <vector>

#include "scene_object.h"

namespace bh {

class Scene;

std::vector<std::string> SplitPath(const std::string& path);  // drops empty parts
// Descends from `from` by names or [N] indices; nullptr when a step finds nothing.
SceneObject* DescendPath(SceneObject* from, const std::vector<std::string>& parts,
                         std::size_t first = 0);
// The same descent along a "Name/Name/[N]" path read in place (animation tracks, every frame).
SceneObject* DescendPath(SceneObject* from, std::string_view path);
// "/A/B/C" over the roots of these scenes, in order.
SceneObject* FindAbsolute(const std::string& path, const std::vector<Scene*>& scenes);

}  // namespace bh
