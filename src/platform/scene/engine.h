#pragma once
// The engine: the loaded scenes, the frame loop and the queries behaviours make of the world.
//
// The frame, in order:
//  1. OnFirstFrame of behaviours not yet started;
//  2. physics ticks due (fixed steps of scaled time): OnPhysicsTick, the step, trigger contacts;
//  3. input events: pointer, keys; UI callbacks;
//  4. OnFrame;
//  5. timed sequences and delayed calls whose wait is over;
//  6. animation, then OnLateFrame;
//  7. render (window mode);
//  8. destroyed objects are freed, then a requested scene load takes effect.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "behaviour.h"
#include "scene.h"

namespace bh {

// A view of the cached components of one type, in scene order, without copying. It stays valid
// until objects or components are added, moved or removed: for loops that change no structure
// (drawing, contact tests).
template <class T>
class ComponentView {
  public:
    explicit ComponentView(const std::vector<Component*>& items) : items_(&items) {}
    struct Iterator {
        std::vector<Component*>::const_iterator at;
        T* operator*() const { return static_cast<T*>(*at); }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return at != o.at; }
    };
    Iterator begin() const { return {items_->begin()}; }
    Iterator end() const { return {items_->end()}; }
    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* operator[](std::size_t i) const { return static_cast<T*>((*items_)[i]); }

  private:
    const std::vector<Component*>* items_;
};

// Points in the frame where platform systems (physics, UI, animation, audio, renderer) run.
enum class FramePhase {
    PhysicsStep,      // once per physics tick, after the behaviours' OnPhysicsTick
    PhysicsContacts,  // once per physics tick, after the step
    Input,            // step 3
    Animation,        // start of step 6, before OnLateFrame
    AfterLateFrame,   // end of step 6
    Render,           // step 7
    SceneUnloaded,    // after a scene was freed
    SceneLoaded,      // after a new scene went live
};

class Engine {
  public:
    static Engine& Get();

    // Scenes
    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& name);  // -1 when not in the build list
    void AddSceneDir(const std::string& dir);          // extra folders searched for scenes by name
    // Loads a scene now (start-up and tests); false with a reason when its data is bad.
    bool LoadSceneNow(const std::string& name, std::string* error);
    // Replaces the active scene with an empty live one (tests and tools build on it in code).
    Scene* StartEmptyScene(const std::string& name);
    // Requests a load that takes effect at the end of the frame.
    void RequestLoad(const std::string& name);
    void RequestLoad(int buildIndex);
    bool LoadPending() const { return !pendingLoad_.empty(); }
    std::uint64_t LoadCount() const { return loadCount_; }  // scenes that have gone live
    Scene* ActiveScene() const { return active_.get(); }
    Scene* PersistentScene() const { return persistent_.get(); }
    std::string ActiveSceneName() const { return active_ ? active_->Name() : std::string(); }
    int ActiveBuildIndex() const { return active_ ? active_->BuildIndex() : -1; }
    std::string FindScenePath(const std::string& name) const;

    // Objects
    SceneObject* CreateObject(const std::string& name);  // a new root of the active scene
    // Creates an object from a template in assets/templates/ (nullptr with an error line).
    SceneObject* Instantiate(const std::string& templateName);
    void Destroy(SceneObject* object);  // freed at the end of the frame
    void KeepAcrossLoads(SceneObject* object);
    SceneObject* FindWithTag(const std::string& tag) const;  // first active object, scene order
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    SceneObject* Find(
        const std::string& nameOrPath) const;  // first active object by name or A/B path
    // Every component of type T in scene order (active scene, then kept objects), active or not.
    template <class T>
    std::vector<T*> AllOf() const;
    template <class T>
    ComponentView<T> View() const;
    // The live components of type T (enabled, object active in the scene) in scene order, as a
    // view kept current on enable, disable, activation and destruction: rebuilt only when one of
    // those happens, so a renderer or listener can walk it every frame. Valid like View().
    template <class T>
    ComponentView<T> LiveView() const;
    // Live behaviours of class T (enabled, object active in the scene), scene order.
    template <class T>
    std::vector<T*> FindLive() const;
    template <class T>
    T* FindFirstLive() const;
    void ForEachObject(const std::function<void(SceneObject*)>& visit) const;  // scene order

    // The frame
    void RunFrame(double unscaledDelta);
    void AddFrameHook(FramePhase phase, std::function<void()> hook);
    // A fatal error (bad scene data on a load): the app stops with it.
    const std::string& FatalError() const { return fatalError_; }
    void SetFatalError(const std::string& error);

    // Frees every scene and resets time, sequences and calls (a fresh start, for tests).
    void Reset();

  private:
    friend class EngineContext;  // the one owner makes it
    Engine();
    void RunPhase(FramePhase phase);
    // The behaviours whose class overrides the hook, in scene order (cached until objects or
    // components change).
    const std::vector<Behaviour*>& HookList(unsigned hook) const;
    // Copies the hook's list into frameList_: a hook may add objects, which rebuilds the list.
    void CollectForHook(unsigned hook);
    void RunFirstFrames();
    template <class F>
    void RunStartedHook(unsigned hook, const char* name, F call);
    void FreeDestroyed();
    void ApplyPendingLoad();
    void SwitchTo(std::unique_ptr<Scene> next);
    const std::vector<Component*>& Cached(std::type_index type,
                                          const std::function<bool(Component*)>& matches) const;
    const std::vector<Component*>& LiveCached(std::type_index type,
                                              const std::function<bool(Component*)>& matches) const;
    // The objects with this tag, in scene order, active or not.
    const std::vector<SceneObject*>& Tagged(const std::string& tag) const;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingLoad_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<std::string> sceneDirs_;
    std::map<FramePhase, std::vector<std::function<void()>>> hooks_;
    std::vector<Behaviour*> frameList_;  // reused every phase
    double physicsAccumulator_ = 0.0;
    std::uint64_t loadCount_ = 0;
    std::string fatalError_;

    struct CacheEntry {
        std::uint64_t version = 0;
        std::vector<Component*> items;
    };
    mutable std::map<std::type_index, CacheEntry> cache_;
    struct LiveEntry {
        std::uint64_t structure = 0;
        std::uint64_t live = 0;
        std::vector<Component*> items;
    };
    mutable std::map<std::type_index, LiveEntry> liveCache_;
    struct TagEntry {
        std::uint64_t structure = 0;
        std::uint64_t tags = 0;
        std::vector<SceneObject*> objects;
    };
    mutable std::map<std::string, TagEntry, std::less<>> tagIndex_;
    struct HookEntry {
        unsigned hook = 0;
        std::uint64_t version = 0;
        std::vector<Behaviour*> items;
    };
    mutable std::vector<HookEntry> hookLists_;
    // Behaviours that have not had their first frame yet, scene order.
    std::uint64_t unstartedVersion_ = 0;
    std::vector<Behaviour*> unstarted_;
};

template <class T>
ComponentView<T> Engine::View() const {
    return ComponentView<T>(
        Cached(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
}

template <class T>
std::vector<T*> Engine::AllOf() const {
    ComponentView<T> view = View<T>();
    std::vector<T*> out;
    out.reserve(view.size());
    for (T* t : view)
        out.push_back(t);
    return out;
}

template <class T>
ComponentView<T> Engine::LiveView() const {
    return ComponentView<T>(
        LiveCached(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
}

template <class T>
std::vector<T*> Engine::FindLive() const {
    ComponentView<T> view = LiveView<T>();
    std::vector<T*> out;
    out.reserve(view.size());
    for (T* t : view)
        out.push_back(t);
    return out;
}

template <class T>
T* Engine::FindFirstLive() const {
    const auto& items =
        Cached(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    for (Component* c : items)
        if (c->IsActiveAndEnabled()) return static_cast<T*>(c);
    return nullptr;
}

}  // namespace bh
