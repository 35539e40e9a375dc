/*
 * Owns a scene's root objects and switches them active or inactive as one. Roots enter through
 * AdoptRoot and leave through ReleaseRoot, and each change bumps the shared structure version so
 * that cached lists go stale. GoLive and Shutdown set the live flag first and then walk a copy of
 * the roots, because the hooks they set off may change the list.
 */
#include "platform/scene/scene.h"

#include <algorithm>

namespace bh {
namespace {
std::uint64_t g_structureVersion = 1;
std::uint64_t g_tagVersion = 1;
}  // namespace

std::uint64_t StructureVersion() {
    return g_structureVersion;
}
void BumpStructureVersion() {
    ++g_structureVersion;
}
std::uint64_t TagVersion() {
    return g_tagVersion;
}
void BumpTagVersion() {
    ++g_tagVersion;
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    roots_.clear();
    BumpStructureVersion();
}

SceneObject* Scene::CreateRoot(const std::string& name) {
    return AdoptRoot(std::make_unique<SceneObject>(name));
}

SceneObject* Scene::AdoptRoot(std::unique_ptr<SceneObject> object) {
    SceneObject* raw = object.get();
    raw->parent_ = nullptr;
    raw->AttachTo(this);
    // The root is in the list and the version is bumped before its hooks can run, so a hook that
    // looks through the scene finds it.
    roots_.push_back(std::move(object));
    BumpStructureVersion();
    raw->PropagateActive(live_);
    return raw;
}

std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject* object) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == object; });
    if (it == roots_.end()) return nullptr;
    // Moved out first, since erasing the slot while it still owned the object would destroy it.
    std::unique_ptr<SceneObject> out = std::move(*it);
    roots_.erase(it);
    BumpStructureVersion();
    return out;
}

SceneObject* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->name == name) return r.get();
    return nullptr;
}

// Hooks may add roots, or move one to another scene (kept across loads), while we walk: walk a
// copy and skip the roots that left.
void Scene::ForEachRoot(const std::function<void(SceneObject*)>& visit) {
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(roots_.size());
    for (auto& r : roots_)
        roots.emplace_back(r.get());
    for (auto& r : roots)
        if (SceneObject* o = r.get(); o && o->OwnerScene() == this && !o->Parent()) visit(o);
}

void Scene::GoLive() {
    if (live_) return;
    // Set before the walk: a root that a hook adds is not in the walked copy, but AdoptRoot sees
    // the flag and activates it.
    live_ = true;
    ForEachRoot([](SceneObject* o) { o->PropagateActive(true); });
}

void Scene::Shutdown() {
    if (live_) {
        live_ = false;
        ForEachRoot([](SceneObject* o) { o->PropagateActive(false); });
    }
    // A second walk, so the roots are switched off before the first one hears of its destruction;
    // it also runs for a scene that was never live.
    ForEachRoot([](SceneObject* o) { o->NotifyDestroying(); });
}

}  // namespace bh
