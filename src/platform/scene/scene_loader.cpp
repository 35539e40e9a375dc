/*
 * Builds object trees from JSON scene and template files. A Builder works in two passes: BuildRoot
 * makes the objects and components and queues each component's values, then ApplyFields sets those
 * values once the whole tree exists, so a reference may point to an object that comes later in the
 * file. Parsed files and expanded templates stay in two caches until ClearCache. Mistakes travel
 * as exceptions up to LoadScene or Instantiate, which turn them into an error text and a null
 * result.
 */
#include "platform/scene/scene_loader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/animation/animation_library.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/scene/template_expander.h"
#include "platform/storage/json_text.h"

namespace bh {
namespace {

constexpr int kMaxDepth = 64;  // nesting of objects and templates
// Nesting of arrays and objects in one file: room for kMaxDepth objects, each a few levels deep.
constexpr int kMaxJsonDepth = 256;

// Derives from runtime_error so that the std::exception handlers in LoadScene and Instantiate
// catch it along with the JSON library's own errors.
class LoadError : public std::runtime_error {
  public:
    explicit LoadError(const std::string& what) : std::runtime_error(what) {}
};

// A std::map keeps its elements in place when others are added. Callers hold references into the
// caches while nested templates add more entries, so a container that moves its elements would
// break them.
std::map<std::string, Json>& FileCache() {
    static std::map<std::string, Json> cache;
    return cache;
}

// The result is a reference into the cache, good until ClearCache. A file that cannot be read or
// parsed throws before anything is stored, so the next request tries the disk again.
const Json& ReadJsonFile(const std::string& path) {
    auto& cache = FileCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    Json parsed;
    std::string error;
    if (!JsonText::Parse(text.str(), kMaxJsonDepth, &parsed, &error))
        throw LoadError(path + ": not valid JSON: " + error);
    return cache.emplace(path, std::move(parsed)).first->second;
}

// A template with the same arguments expands alike: the ten level props, the 72 coins and the
// babies' variants are worked out once, not once per instance, and a scene file once, not once
// per load. Cleared with the file cache.
std::map<std::string, Json>& ExpansionCache() {
    static std::map<std::string, Json> cache;
    return cache;
}

const Json& ExpandedTemplate(const std::string& path, const Json& arguments) {
    // The line break keeps path and arguments apart. Arguments {"size":2} give the path, a line
    // break and {"size":2}; no arguments give the path and the line break alone. The dump lists
    // object keys in sorted order, so the order in which an instance writes its arguments makes no
    // second entry.
    std::string key = path + '\n' + (arguments.is_null() ? std::string() : arguments.dump());
    auto& cache = ExpansionCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Json expanded = TemplateExpander::Expand(ReadJsonFile(path), arguments, path);
    return cache.emplace(std::move(key), std::move(expanded)).first->second;
}

// Gives an empty path for a name that is empty or holds a slash or two dots in a row, which the
// caller reports as a bad name. The name "coin" becomes templates/coin.json under the asset
// directory.
std::string TemplatePath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return {};
    return Assets::Dir() + "/templates/" + name + ".json";
}

// One component's field values waiting for the whole tree, so references can point anywhere.
struct PendingFields {
    Component* component = nullptr;
    const ClassInfo* info = nullptr;
    Json values;
    SceneObject* holder = nullptr;
    SceneObject* instanceRoot = nullptr;
    std::string file;
};

// Looks up reference paths for one component. The start of the path picks where the search begins:
// "~" at the root of the enclosing template instance, "." or ".." at the object holding the
// component, "/" at the roots of the given scenes. A path with none of these starts, such as
// "Arm/Hand", is reported as finding no object.
class ContextResolver : public RefResolver {
  public:
    ContextResolver(std::vector<Scene*> scenes, SceneObject* holder, SceneObject* instanceRoot)
        : scenes_(std::move(scenes)), holder_(holder), instanceRoot_(instanceRoot) {}

    SceneObject* ResolveObject(const std::string& path, std::string* error) override {
        SceneObject* found = nullptr;
        if (path.rfind("~/", 0) == 0 || path == "~") {
            found = DescendPath(instanceRoot_, SplitPath(path.substr(1)));
        } else if (path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "." ||
                   path == "..") {
            found = DescendPath(holder_, SplitPath(path));
        } else if (!path.empty() && path[0] == '/') {
            found = FindAbsolute(path, scenes_);
            // The scenes come first, so a live object with the same path wins over the tree being
            // made. For "/Coin/Ring" and a detached root named Coin, the first part matches the
            // name and the descent starts at part 1, "Ring".
            if (!found && detached_) {  // a template being made: its own root by name
                auto parts = SplitPath(path);
                if (!parts.empty() && parts[0] == detached_->name)
                    found = DescendPath(detached_, parts, 1);
            }
        }
        if (!found) *error = "the reference \"" + path + "\" finds no object";
        return found;
    }
    void SetDetachedRoot(SceneObject* root) { detached_ = root; }
    SceneObject* Holder() const override { return holder_; }

  private:
    std::vector<Scene*> scenes_;
    SceneObject* holder_;
    SceneObject* instanceRoot_;
    SceneObject* detached_ = nullptr;
};

// Serves one load: call BuildRoot for each root and then ApplyFields once. The queue holds plain
// pointers, so the built trees must still be alive at that point. After an exception the builder
// is left half way and must be dropped.
class Builder {
  public:
    explicit Builder(std::string file) : file_(std::move(file)) {}

    std::unique_ptr<SceneObject> BuildRoot(const Json& desc) {
        // The root counts as its own instance root, so "~" has a meaning outside templates too.
        auto root = std::make_unique<SceneObject>();
        Build(desc, root.get(), root.get(), 0);
        return root;
    }

    void ApplyFields(const std::vector<Scene*>& scenes, SceneObject* detachedRoot) {
        // Components are handled in the order they were made. The JSON library keeps object keys
        // sorted, so one component's fields are set in order of name, not in the order the file
        // lists them.
        for (auto& p : pending_) {
            if (LeftOut(p.holder)) continue;
            ContextResolver resolver(scenes, p.holder, p.instanceRoot);
            resolver.SetDetachedRoot(detachedRoot);
            for (auto& [key, value] : p.values.items()) {
                if (key == "type" || key.rfind("//", 0) == 0) continue;
                const FieldInfo* field = p.info->FindField(key);
                if (!field)
                    throw LoadError(Where(p) + ": " + p.info->name + " has no field \"" + key +
                                    "\"");
                try {
                    field->set(p.component, value, &resolver);
                } catch (const FieldError& e) {
                    throw LoadError(Where(p) + ": " + p.info->name + "." + key + ": " + e.what());
                }
            }
            // Runs after the component's last field, since the names it checks may be spread over
            // several of them.
            CheckLinks(p);
        }
    }

  private:
    // Names among one component's own values (states, clips) must find what they name.
    void CheckLinks(const PendingFields& p) const {
        std::string problem = p.component->LinkProblem();
        if (!problem.empty()) throw LoadError(Where(p) + ": " + p.info->name + ": " + problem);
    }

    std::string Where(const PendingFields& p) const {
        return p.file + ": object " + p.holder->Path();
    }
    std::string Where(SceneObject* o) const { return file_ + ": object " + o->Path(); }

    // Fills `into` (already made) from an object desc or a template instance.
    void Build(const Json& desc, SceneObject* into, SceneObject* instanceRoot, int depth) {
        // Children and template bodies each add one level. A root instance is at depth 0, its
        // template's body at 1 and that body's children at 2; depth 64 still passes and 65 throws.
        if (depth > kMaxDepth)
            throw LoadError(file_ + ": objects or templates nest deeper than 64 levels");
        if (!desc.is_object())
            throw LoadError(Where(into) + ": an object must be a JSON object, found " +
                            DescribeJson(desc));
        if (desc.contains("template")) {
            BuildInstance(desc, into, depth);
            return;
        }
        ApplyObjectKeys(desc, into, instanceRoot, depth, /*allowChildren=*/true);
    }

    // Builds the template's body into the object first, then lays the instance's changes over it
    // in a fixed order: own keys, overrides, removals. An override can therefore still reach an
    // object that is removed afterwards, but its values are then not applied.
    void BuildInstance(const Json& desc, SceneObject* into, int depth) {
        const Json& nameValue = desc["template"];
        if (!nameValue.is_string())
            throw LoadError(Where(into) + ": \"template\" must be a template name");
        std::string name = nameValue.get<std::string>();
        std::string path = TemplatePath(name);
        if (path.empty()) throw LoadError(Where(into) + ": bad template name \"" + name + "\"");
        // Only templates whose bodies are being built right now are on the stack, so siblings may
        // use the same template. A template that reaches itself through its own body is caught
        // here, before the depth limit.
        for (const auto& open : templateStack_)
            if (open == name)
                throw LoadError(Where(into) + ": template \"" + name + "\" contains itself");
        // Named at once, so a mistake inside the template says which instance it was.
        if (desc.contains("name") && desc["name"].is_string())
            into->name = desc["name"].get<std::string>();
        const Json& body = TemplateBody(name, path, desc, into);
        templateStack_.push_back(name);
        std::string outerFile = file_;
        // Errors and queued components inside the body must name the template's file; the
        // instance's file is put back before its own keys are read.
        file_ = path;
        // Passing the object as its own instance root makes "~" inside the body mean this
        // instance, not the one around it.
        Build(body, into, into, depth + 1);
        file_ = outerFile;
        templateStack_.pop_back();
        // The instance's own keys override the template's.
        ApplyObjectKeys(desc, into, into, depth, /*allowChildren=*/true);
        if (desc.contains("override")) ApplyOverrides(desc["override"], into, depth);
        if (desc.contains("remove")) RemoveChildren(desc["remove"], into);
    }

    // The template's file with the instance's parameters worked in.
    const Json& TemplateBody(const std::string& name, const std::string& path, const Json& desc,
                             SceneObject* into) {
        try {
            // A missing "with" gives null, which is the form without arguments in the cache key.
            return ExpandedTemplate(path, desc.value("with", Json()));
        } catch (const std::exception& e) {
            // Adds the instance's place in front of the inner message, so a template file that
            // cannot be read also tells which object asked for it.
            throw LoadError(Where(into) + ": template \"" + name + "\": " + e.what());
        }
    }

    // An instance leaves out some of its template's descendants: they go, and the field values
    // waiting for them are passed over (see LeftOut).
    void RemoveChildren(const Json& paths, SceneObject* root) {
        if (!paths.is_array())
            throw LoadError(Where(root) + ": \"remove\" must list paths in the template");
        for (const auto& path : paths) {
            SceneObject* target =
                path.is_string() ? DescendPath(root, SplitPath(path.get<std::string>())) : nullptr;
            // The instance itself cannot be removed: an empty result and the root are refused
            // alike.
            if (!target || target == root)
                throw LoadError(Where(root) + ": remove " + path.dump() +
                                " finds no object in the template");
            // Made on the first removal. The objects move under this holder and are not destroyed,
            // because the queued values still point to them and LeftOut walks up their parents.
            if (!removed_) removed_ = std::make_unique<SceneObject>();
            target->SetParent(removed_.get(), false);
        }
    }

    // Whether an object is one an instance left out (or lies under one): its waiting fields are
    // never set, so its references to nothing are never looked up.
    bool LeftOut(const SceneObject* o) const {
        if (!removed_) return false;
        for (; o; o = o->Parent())
            if (o == removed_.get()) return true;
        return false;
    }

    void ApplyOverrides(const Json& overrides, SceneObject* root, int depth) {
        if (!overrides.is_object())
            throw LoadError(Where(root) + ": \"override\" must map paths to changes");
        // Paths come in sorted order, so "Body" is changed before "Body/Arm". A rename in one
        // change affects how later paths are found.
        for (auto& [path, change] : overrides.items()) {
            SceneObject* target = DescendPath(root, SplitPath(path));
            if (!target)
                throw LoadError(Where(root) + ": override \"" + path +
                                "\" finds no object in the template");
            if (!change.is_object())
                throw LoadError(Where(target) + ": an override must be a JSON object");
            // The instance root is passed along, so "~" in a component added here starts at the
            // instance and not at the overridden object.
            ApplyObjectKeys(change, target, root, depth, /*allowChildren=*/true);
        }
    }

    // Applies the keys that are present and leaves the rest alone, which lets the same code fill a
    // new object and change one that a template made. Children listed here are added after those
    // the template already has.
    void ApplyObjectKeys(const Json& desc, SceneObject* o, SceneObject* instanceRoot, int depth,
                         bool allowChildren) {
        static const std::vector<std::string> known = {
            "name",       "tag",      "active",   "position", "rotation", "scale",
            "components", "children", "template", "override", "with",     "remove"};
        if (desc.contains("name"))
            o->name = Text(desc, "name", o);  // first: errors name the object
        // Checked ahead of the unknown keys, so this mistake gets a message that says what to
        // write instead.
        if (desc.contains("parameters"))
            throw LoadError(Where(o) +
                            ": \"parameters\" declares a template's own parameters at its root; "
                            "an instance sets them with \"with\"");
        for (auto& [key, value] : desc.items()) {
            if (key.rfind("//", 0) == 0) continue;  // notes for people
            if (std::find(known.begin(), known.end(), key) == known.end())
                throw LoadError(Where(o) + ": unknown key \"" + key + "\"");
        }
        if (!desc.contains("template"))
            for (const char* key : {"override", "with", "remove"})
                if (desc.contains(key))
                    throw LoadError(Where(o) + ": \"" + key +
                                    "\" belongs to a template instance (one with \"template\")");
        if (desc.contains("tag")) o->tag = Text(desc, "tag", o);
        if (desc.contains("active")) {
            if (!desc["active"].is_boolean())
                throw LoadError(Where(o) + ": \"active\" must be true or false");
            o->SetActive(desc["active"].get<bool>());
        }
        Transform(desc, o);
        if (desc.contains("components")) Components(desc["components"], o, instanceRoot);
        if (allowChildren && desc.contains("children")) {
            const Json& children = desc["children"];
            if (!children.is_array()) throw LoadError(Where(o) + ": \"children\" must be a list");
            for (const auto& childDesc : children) {
                // The child joins its parent before it is built, so errors show its full path; the
                // name given here stays if the data has none.
                SceneObject* child = o->CreateChild("GameObject");
                Build(childDesc, child, instanceRoot, depth + 1);
            }
        }
    }

    // The key must be present: reading a missing key from a const JSON object is undefined, so
    // callers test with contains first.
    std::string Text(const Json& desc, const char* key, SceneObject* o) {
        if (!desc[key].is_string()) throw LoadError(Where(o) + ": \"" + key + "\" must be a text");
        return desc[key].get<std::string>();
    }

    // Keys that are absent keep their current value: an instance that gives only a position keeps
    // its template's rotation and scale. The codecs get no resolver, as no references occur here.
    void Transform(const Json& desc, SceneObject* o) {
        try {
            if (desc.contains("position")) {
                glm::vec3 position = o->LocalPosition();
                FieldCodec<glm::vec3>::Decode(desc["position"], position, nullptr);
                o->SetLocalPosition(position);
            }
            if (desc.contains("rotation")) {
                glm::quat rotation = o->LocalRotation();
                FieldCodec<glm::quat>::Decode(desc["rotation"], rotation, nullptr);
                o->SetLocalRotation(rotation);
            }
            if (desc.contains("scale")) {
                const Json& s = desc["scale"];
                glm::vec3 scale = o->LocalScale();
                // A single number scales evenly: 2 becomes (2, 2, 2).
                if (s.is_number())
                    scale = glm::vec3(s.get<float>());
                else
                    FieldCodec<glm::vec3>::Decode(s, scale, nullptr);
                o->SetLocalScale(scale);
            }
        } catch (const FieldError& e) {
            throw LoadError(Where(o) + ": transform: " + e.what());
        }
    }

    void Components(const Json& list, SceneObject* o, SceneObject* instanceRoot) {
        if (!list.is_array()) throw LoadError(Where(o) + ": \"components\" must be a list");
        for (const auto& desc : list) {
            if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
                throw LoadError(Where(o) + ": a component needs a \"type\"");
            std::string type = desc["type"].get<std::string>();
            const ClassInfo* info = Registry::Find(type);
            // Plain records are registered too, but have no factory, so they cannot be used as
            // components.
            if (!info || !info->factory)
                throw LoadError(Where(o) + ": unknown component type \"" + type + "\"");
            // An instance naming a component its template already has changes that one.
            auto last = lastPending_.find({o, info});
            // The instance's values are merged key by key over the queued ones: a template's
            // {"x":1,"y":2} and an instance's {"x":5} give x 5 and y 2. A list or object given as
            // a value replaces the old one whole. The entry keeps its place in the queue and its
            // instance root, so "~" still starts where it did. A second entry of the same type in
            // one list is merged in the same way.
            if (last != lastPending_.end()) {
                PendingFields* existing = &pending_[last->second];
                for (auto& [key, value] : desc.items())
                    existing->values[key] = value;
                existing->file = file_;
                continue;
            }
            // The component exists from here on with its default values; its fields wait for
            // ApplyFields.
            Component* c = o->AddComponent(info->factory());
            lastPending_[{o, info}] = pending_.size();
            pending_.push_back(PendingFields{c, info, desc, o, instanceRoot, file_});
        }
    }

    std::string file_;
    std::vector<std::string> templateStack_;
    std::vector<PendingFields> pending_;
    std::unique_ptr<SceneObject> removed_;  // holds what instances left out until the build ends
    // The last of pending_ for an object and class: a large scene has thousands of components,
    // so an instance's changes to its template's components are found without a scan.
    std::map<std::pair<const SceneObject*, const ClassInfo*>, std::size_t> lastPending_;
};

}  // namespace

// Returns a scene that is not yet live, so the caller still has to call GoLive. On failure the
// partly built scene is freed, error is filled in and the result is null; on success error is left
// as it was.
std::unique_ptr<Scene> SceneLoader::LoadScene(const std::string& path, const std::string& name,
                                              int buildIndex, std::string* error) {
    try {
        const Json& data = ExpandedTemplate(path, Json());
        if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
            throw LoadError(path + ": a scene file needs an \"objects\" list");
        auto scene = std::make_unique<Scene>(name, buildIndex);
        Builder builder(path);
        // All roots are made and adopted before a single field is set, so "/Door" in the first
        // root can find the last one.
        for (const auto& desc : data["objects"])
            scene->AdoptRoot(builder.BuildRoot(desc));
        builder.ApplyFields({scene.get(), Engine::Get().PersistentScene()}, nullptr);
        return scene;
    } catch (const std::exception& e) {
        *error = e.what();
        return nullptr;
    }
}

// Makes one template instance in a running scene and returns a pointer that the scene or parent
// tree owns. When parent is given, its own scene is used and the scene argument is not read.
SceneObject* SceneLoader::Instantiate(const std::string& templateName, Scene* scene,
                                      SceneObject* parent, std::string* error) {
    try {
        Builder builder("template " + templateName);
        // A one-key description, {"template": name}, sends the root through the same path as an
        // instance written in a scene file.
        std::unique_ptr<SceneObject> root = builder.BuildRoot(Json{{"template", templateName}});
        // Fields are set while the tree is still outside any scene, so hooks that run on adoption
        // see finished values. This is why the root is passed along: absolute paths could not find
        // it otherwise.
        builder.ApplyFields({Engine::Get().ActiveScene(), Engine::Get().PersistentScene()},
                            root.get());
        SceneObject* raw = root.get();
        if (parent) {
            Scene* host = parent->OwnerScene();
            host->AdoptRoot(std::move(root));
            raw->SetParent(parent, false);
        } else {
            scene->AdoptRoot(std::move(root));
        }
        return raw;
    } catch (const std::exception& e) {
        *error = e.what();
        return nullptr;
    }
}

// References into both caches end here, so this must not run in the middle of a load. The
// expansions go along with the files, as they would otherwise keep showing the old contents.
void SceneLoader::ClearCache() {
    FileCache().clear();
    ExpansionCache().clear();
    AnimationLibrary::Clear();
}

}  // namespace bh
