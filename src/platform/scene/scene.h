#pragma once
// A loaded scene: its root objects in order. The engine keeps the active scene and a scene of
// the objects kept across loads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene_object.h"

namespace bh {

// Bumped whenever objects or components are added, removed or moved, so cached lists of
// components in scene order know when to rebuild.
std::uint64_t StructureVersion();
void BumpStructureVersion();

class Scene {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    // Live: loading has finished, so its active objects are active in the scene.
    bool IsLive() const { return live_; }

    SceneObject* CreateRoot(const std::string& name);
    SceneObject* AdoptRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> ReleaseRoot(SceneObject* object);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    SceneObject* FindRoot(const std::string& name) const;

    // Makes the scene live: objects loaded active are created and enabled, in scene order.
    void GoLive();
    // Sends disable and destroy notifications to every object, before the scene is freed.
    void Shutdown();

  private:
    void ForEachRoot(const std::function<void(SceneObject*)>& visit);

    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace bh
