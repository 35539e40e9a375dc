/*
 * Drives the frame loop, swaps scenes and answers lookups over the object trees of the active and
 * the persistent scene. RunFrame runs behaviour hooks and platform phases in a fixed order and
 * leaves freeing and requested loads to the end, so raw pointers gathered during a frame stay
 * usable through it. Lookups read caches stamped with the structure, live and tag version
 * counters; a changed counter makes the next lookup refill its list. Code that changes the trees
 * must therefore bump the structure version, or these caches keep stale pointers.
 */
#include "platform/scene/engine.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/assets.h"
#include "platform/scene/delayed_calls.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/system/log.h"

namespace bh {
namespace {
constexpr int kMaxPhysicsTicksPerFrame = 8;  // a long frame must not snowball into more work
}

Engine& Engine::Get() {
    return EngineContext::Current().engine();
}

// The persistent scene goes live here without passing through SwitchTo, so it neither counts as a
// load nor runs the SceneLoaded phase. Its index of -1 keeps it out of the build list.
Engine::Engine() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    persistent_->GoLive();
}

const std::vector<std::string>& Engine::BuildList() {
    // Position is the build index and each entry is also the file name looked up by FindScenePath,
    // so both order and spelling matter.
    static const std::vector<std::string> list = {"Splash", "MainMenu", "CharachterSelection",
                                                  "LevelSelection", "GamePlay"};
    return list;
}

int Engine::BuildIndexOf(const std::string& name) {
    const auto& list = BuildList();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : int(it - list.begin());
}

void Engine::AddSceneDir(const std::string& dir) {
    sceneDirs_.push_back(dir);
}

std::string Engine::FindScenePath(const std::string& name) const {
    namespace fs = std::filesystem;
    // An empty name, or one with a slash or "..", gives the empty path that callers take as not
    // found.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    // The assets folder comes first, so its scene wins when an added folder has a file of the same
    // name.
    std::vector<std::string> dirs = {Assets::Dir() + "/scenes"};
    dirs.insert(dirs.end(), sceneDirs_.begin(), sceneDirs_.end());
    for (const auto& dir : dirs) {
        fs::path p = fs::path(dir) / (name + ".json");
        // With an error code, a folder that can't be read counts as a miss instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

bool Engine::LoadSceneNow(const std::string& name, std::string* error) {
    std::string path = FindScenePath(name);
    if (path.empty()) {
        *error = "no scene named \"" + name + "\"";
        return false;
    }
    // The new scene is fully built before the old one is touched, so bad data leaves the active
    // scene running.
    std::unique_ptr<Scene> next = SceneLoader::LoadScene(path, name, BuildIndexOf(name), error);
    if (!next) return false;
    SwitchTo(std::move(next));
    return true;
}

Scene* Engine::StartEmptyScene(const std::string& name) {
    SwitchTo(std::make_unique<Scene>(name, BuildIndexOf(name)));
    return active_.get();
}

void Engine::RequestLoad(const std::string& name) {
    if (FindScenePath(name).empty()) {
        Log::Error("Scene \"" + name + "\" couldn't be loaded because it is not in the build list");
        return;
    }
    // A single slot: a second request in the same frame replaces the first.
    pendingLoad_ = name;
}

void Engine::RequestLoad(int buildIndex) {
    const auto& list = BuildList();
    if (buildIndex < 0 || buildIndex >= int(list.size())) {
        Log::Error("Cannot load scene at build position " + std::to_string(buildIndex) +
                   ": the build list has positions 0 to " + std::to_string(list.size() - 1));
        return;
    }
    pendingLoad_ = list[std::size_t(buildIndex)];
}

void Engine::SwitchTo(std::unique_ptr<Scene> next) {
    if (active_) {
        // Shutdown runs while active_ still points at the old scene, so code it triggers can still
        // reach that scene through the engine. The SceneUnloaded hooks run after the reset and
        // find no active scene.
        active_->Shutdown();
        active_.reset();
        RunPhase(FramePhase::SceneUnloaded);
    }
    // The scene is installed and counted before GoLive, so whatever wakes up in it already sees
    // itself in the active scene.
    active_ = std::move(next);
    ++loadCount_;
    active_->GoLive();
    RunPhase(FramePhase::SceneLoaded);
}

void Engine::ApplyPendingLoad() {
    if (pendingLoad_.empty()) return;
    // The slot is emptied before loading, so a request made while the new scene goes live survives
    // and is applied at the end of the next frame.
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    std::string error;
    if (!LoadSceneNow(name, &error)) SetFatalError("scene " + name + ": " + error);
}

void Engine::SetFatalError(const std::string& error) {
    Log::Error(error);
    // The first fatal error is kept, as later ones may only follow from it; those are just logged.
    if (fatalError_.empty()) fatalError_ = error;
}

SceneObject* Engine::CreateObject(const std::string& name) {
    Scene* scene = active_ ? active_.get() : persistent_.get();
    return scene->CreateRoot(name);
}

SceneObject* Engine::Instantiate(const std::string& templateName) {
    Scene* scene = active_ ? active_.get() : persistent_.get();
    std::string error;
    SceneObject* made = SceneLoader::Instantiate(templateName, scene, nullptr, &error);
    if (!made) Log::Error("Could not create \"" + templateName + "\": " + error);
    return made;
}

void Engine::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    // The flag makes a repeated Destroy do nothing. The object stays in its tree until
    // FreeDestroyed, so callers further up the stack can still use it this frame.
    object->destroyPending_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::KeepAcrossLoads(SceneObject* object) {
    if (!object) return;
    // Only roots can change scene, so keeping a child moves its whole tree. A tree already in the
    // persistent scene is left alone.
    SceneObject* root = object;
    while (root->Parent())
        root = root->Parent();
    if (root->OwnerScene() == persistent_.get()) return;
    Scene* from = root->OwnerScene();
    if (!from) return;
    std::unique_ptr<SceneObject> moved = from->ReleaseRoot(root);
    if (moved) persistent_->AdoptRoot(std::move(moved));
}

// A plain recursive walk: finds by tag or name run often, and a recursive std::function would
// allocate on every call.
static void WalkTree(SceneObject* o, const std::function<void(SceneObject*)>& visit) {
    // Parents are visited before their children. The index loop reads the child list afresh at
    // each step, so children appended during a visit are reached too.
    visit(o);
    for (std::size_t i = 0; i < o->Children().size(); ++i)
        WalkTree(o->Children()[i].get(), visit);
}

void Engine::ForEachObject(const std::function<void(SceneObject*)>& visit) const {
    // The active scene comes first, so lookups that return the first match prefer its objects to
    // kept ones.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (std::size_t i = 0; i < s->Roots().size(); ++i)
            WalkTree(s->Roots()[i].get(), visit);
    }
}

// Searches by tag run every frame (the guidance arrow), so they read an index rebuilt only when
// objects or tags change.
const std::vector<SceneObject*>& Engine::Tagged(const std::string& tag) const {
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) it = tagIndex_.emplace(tag, TagEntry{}).first;
    TagEntry& entry = it->second;
    // The tag counter is checked as well because a retagged object changes the result without
    // changing the tree.
    if (entry.structure != StructureVersion() || entry.tags != TagVersion()) {
        entry.objects.clear();
        ForEachObject([&](SceneObject* o) {
            if (o->tag == tag) entry.objects.push_back(o);
        });
        entry.structure = StructureVersion();
        entry.tags = TagVersion();
    }
    return entry.objects;
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
    // Activity is tested here and not in the index, so switching objects on or off needs no
    // rebuild.
    for (SceneObject* o : Tagged(tag))
        if (o->ActiveInScene()) return o;
    return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : Tagged(tag))
        if (o->ActiveInScene()) out.push_back(o);
    return out;
}

SceneObject* Engine::Find(const std::string& nameOrPath) const {
    std::string path = nameOrPath;
    bool rooted = !path.empty() && path[0] == '/';
    if (rooted) path.erase(0, 1);
    std::vector<std::string> parts;
    // At least one part is produced, even for an empty path, so parts.back() below is valid.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    SceneObject* found = nullptr;
    // For "/A/B" the parts are A and B: an active object named B matches if its parent is named A
    // and, because of the leading slash, that A has no parent. Without the slash, A may sit at any
    // depth.
    ForEachObject([&](SceneObject* o) {
        if (found || !o->ActiveInScene() || o->name != parts.back()) return;
        // Walk up, matching the earlier names of the path.
        const SceneObject* at = o;
        for (std::size_t i = parts.size() - 1; i-- > 0;) {
            at = at->Parent();
            if (!at || at->name != parts[i]) return;
        }
        if (rooted && at->Parent()) return;
        found = o;
    });
    return found;
}

const std::vector<Component*>& Engine::Cached(
    std::type_index type, const std::function<bool(Component*)>& matches) const {
    // The type alone is the key, so callers must pass the same test for the same type: the list
    // filled by one is handed to the others.
    CacheEntry& entry = cache_[type];
    if (entry.version != StructureVersion()) {
        entry.items.clear();
        ForEachObject([&](SceneObject* o) {
            for (auto& c : o->Components())
                if (matches(c.get())) entry.items.push_back(c.get());
        });
        entry.version = StructureVersion();
    }
    return entry.items;
}

const std::vector<Component*>& Engine::LiveCached(
    std::type_index type, const std::function<bool(Component*)>& matches) const {
    LiveEntry& entry = liveCache_[type];
    if (entry.structure != StructureVersion() || entry.live != LiveVersion()) {
        entry.items.clear();
        // Filtering the list from Cached keeps scene order and avoids another tree walk when only
        // the live state changed.
        for (Component* c : Cached(type, matches))
            if (c->IsActiveAndEnabled()) entry.items.push_back(c);
        entry.structure = StructureVersion();
        entry.live = LiveVersion();
    }
    return entry.items;
}

const std::vector<Behaviour*>& Engine::HookList(unsigned hook) const {
    HookEntry* entry = nullptr;
    for (HookEntry& e : hookLists_)
        if (e.hook == hook) entry = &e;
    if (!entry) {
        // Growing this vector may move the other entries, so a list returned earlier must not be
        // held across a call for a new hook. CollectForHook copies it at once.
        hookLists_.push_back(HookEntry{hook, 0, {}});
        entry = &hookLists_.back();
    }
    if (entry->version != StructureVersion() || entry->version == 0) {
        entry->items.clear();
        const auto& all = Cached(
            typeid(Behaviour), [](Component* c) { return dynamic_cast<Behaviour*>(c) != nullptr; });
        for (Component* c : all) {
            const ClassInfo* info = c->Class();  // unregistered classes get every hook
            if (!info || (info->hooks & hook)) entry->items.push_back(static_cast<Behaviour*>(c));
        }
        entry->version = StructureVersion();
    }
    return entry->items;
}

void Engine::CollectForHook(unsigned hook) {
    const std::vector<Behaviour*>& items = HookList(hook);
    frameList_.assign(items.begin(), items.end());
}

// Every behaviour gets its first frame (and counts as started) whether or not its class has the
// hook, so this walks the behaviours not yet started rather than the hook's list.
void Engine::RunFirstFrames() {
    // Version 0 marks a list not built since construction or Reset.
    if (unstartedVersion_ != StructureVersion() || unstartedVersion_ == 0) {
        unstarted_.clear();
        const auto& all = Cached(
            typeid(Behaviour), [](Component* c) { return dynamic_cast<Behaviour*>(c) != nullptr; });
        for (Component* c : all)
            if (!static_cast<Behaviour*>(c)->Started())
                unstarted_.push_back(static_cast<Behaviour*>(c));
        unstartedVersion_ = StructureVersion();
    }
    if (unstarted_.empty()) return;
    // Inactive behaviours stay in unstarted_ and are tried again each frame until they become
    // active. Those created during this walk are not in the copy and get their first frame in a
    // later one.
    frameList_.assign(unstarted_.begin(), unstarted_.end());
    for (Behaviour* b : frameList_)
        if (b->IsActiveAndEnabled() && !b->Started()) b->RunFirstFrame();
    // The list is only pruned while it still matches the scene: otherwise it is rebuilt.
    if (unstartedVersion_ == StructureVersion())
        std::erase_if(unstarted_, [](Behaviour* b) { return b->Started(); });
}

template <class F>
void Engine::RunStartedHook(unsigned hook, const char* name, F call) {
    // The list ignores live state, so it is checked just before each call: a behaviour disabled or
    // destroyed by an earlier one in the same pass is skipped.
    CollectForHook(hook);
    for (Behaviour* b : frameList_)
        if (b->IsActiveAndEnabled() && b->Started()) b->Guarded(name, [&] { call(b); });
}

void Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    hooks_[phase].push_back(std::move(hook));
}

void Engine::RunPhase(FramePhase phase) {
    auto it = hooks_.find(phase);
    if (it == hooks_.end()) return;
    for (auto& hook : it->second) {
        // Caught per hook, so one failing system doesn't keep the rest of the phase from running.
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error(std::string("Platform step failed: ") + e.what());
        }
    }
}

void Engine::RunFrame(double unscaledDelta) {
    Time::BeginFrame(unscaledDelta);

    // 1. first frames
    RunFirstFrames();

    // 2. physics
    physicsAccumulator_ += unscaledDelta * Time::RunningScale();  // in double: no lost ticks
    int ticks = 0;
    // The small slack keeps rounding from delaying a tick that is due. If the fixed step were 0.02
    // s, a frame of 0.05 s at scale 1 would run two ticks and carry 0.01 s over.
    while (physicsAccumulator_ + 1e-9 >= Time::kFixedStep && ticks < kMaxPhysicsTicksPerFrame) {
        physicsAccumulator_ -= Time::kFixedStep;
        ++ticks;
        Time::SetInPhysicsTick(true);
        RunStartedHook(kHookPhysicsTick, "OnPhysicsTick", [](Behaviour* b) { b->OnPhysicsTick(); });
        RunPhase(FramePhase::PhysicsStep);
        RunPhase(FramePhase::PhysicsContacts);
        Time::SetInPhysicsTick(false);
    }
    // At the cap the backlog is dropped, not carried over. With that same step, a 1 s stall owes
    // 50 ticks; 8 run and the other 42 are given up.
    if (ticks == kMaxPhysicsTicksPerFrame) physicsAccumulator_ = 0.0;

    // 3. input
    RunPhase(FramePhase::Input);

    // 4. frame
    RunStartedHook(kHookFrame, "OnFrame", [](Behaviour* b) { b->OnFrame(); });

    // 5. sequences and delayed calls
    Sequences().Tick();
    // Running after the sequences doesn't let a call they add with no delay run at once: its frame
    // stamp still holds it until the next frame.
    DelayedCalls::Get().Tick();

    // 6. late frame
    RunPhase(FramePhase::Animation);
    RunStartedHook(kHookLateFrame, "OnLateFrame", [](Behaviour* b) { b->OnLateFrame(); });
    RunPhase(FramePhase::AfterLateFrame);

    // 7. render
    RunPhase(FramePhase::Render);

    // 8. destruction and scene loads
    FreeDestroyed();
    ApplyPendingLoad();
}

void Engine::FreeDestroyed() {
    while (!destroyQueue_.empty()) {
        // Callbacks below may destroy more objects. Those land in the emptied queue and the outer
        // loop frees them in this same frame.
        std::vector<Ref<SceneObject>> queue;
        queue.swap(destroyQueue_);
        for (auto& ref : queue) {
            SceneObject* o = ref.get();
            if (!o) continue;  // went with an ancestor
            // A root has no parent to take its state from, so its scene being live stands in.
            bool parentActive = o->Parent() ? o->Parent()->ActiveInScene()
                                            : (o->OwnerScene() && o->OwnerScene()->IsLive());
            o->PropagateActive(parentActive);  // destroyPending_ makes it inactive: OnDisable
            // Told before detaching, so components can still reach their parent and scene.
            o->NotifyDestroying();
            std::unique_ptr<SceneObject> doomed = o->DetachFromParent();
            doomed.reset();
            // Bumped for each object, so a callback of the next one can't get the freed one from a
            // cache.
            BumpStructureVersion();
        }
    }
}

void Engine::Reset() {
    // Pending work goes first so that nothing queued reaches the fresh state. Frame hooks, added
    // scene folders and the load count are kept, and the SceneUnloaded phase isn't run.
    pendingLoad_.clear();
    destroyQueue_.clear();
    if (active_) {
        active_->Shutdown();
        active_.reset();
    }
    persistent_->Shutdown();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistent_->GoLive();
    Sequences().StopAll();
    DelayedCalls::Get().Clear();
    Time::Reset();
    physicsAccumulator_ = 0.0;
    fatalError_.clear();
    // These lists hold raw pointers into the scenes just freed.
    cache_.clear();
    liveCache_.clear();
    tagIndex_.clear();
    hookLists_.clear();
    unstarted_.clear();
    unstartedVersion_ = 0;
    BumpStructureVersion();
}

}  // namespace bh
