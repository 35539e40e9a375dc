/*
 * Serves shared clips, as JSON, from animations.json in the asset directory. The file is read at
 * the first lookup and kept until the directory changes or Clear is called. A file that cannot be
 * used leaves an error that is thrown again at each lookup.
 */
#include "platform/animation/animation_library.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/assets.h"
#include "platform/scene/field_codec.h"
#include "platform/storage/json_text.h"

namespace bh {
namespace {

constexpr int kMaxJsonDepth = 64;

struct Loaded {
    bool read = false;
    std::string dir;
    std::string error;  // why the file could not be used, for every lookup
    std::map<std::string, nlohmann::json> clips;
};

Loaded& State() {
    static Loaded state;
    return state;
}

void Read(Loaded& state) {
    state = Loaded{};
    // Set before anything can fail, so a bad file is not read again on each lookup.
    state.read = true;
    state.dir = Assets::Dir();
    const std::string path = state.dir + "/animations.json";
    if (!std::filesystem::exists(path)) return;  // no shared clips: every lookup says so
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json parsed;
    std::string error;
    if (!in || !JsonText::Parse(text.str(), kMaxJsonDepth, &parsed, &error)) {
        state.error = path + ": not valid JSON: " + error;
        return;
    }
    if (!parsed.is_object()) {
        state.error = path + ": must map clip names to clips";
        return;
    }
    for (auto& [name, clip] : parsed.items()) {
        if (name.rfind("//", 0) == 0) continue;  // notes
        if (!clip.is_object()) {
            state.error = path + ": clip \"" + name + "\" must be a JSON object";
            return;
        }
        // A name given inside the clip is kept, so it can differ from the key Find uses.
        if (!clip.contains("name")) clip["name"] = name;  // the name it plays by
        state.clips[name] = clip;
    }
}

}  // namespace

// The reference is to the cached map, whose contents a reload or Clear replaces.
const std::map<std::string, nlohmann::json>& AnimationLibrary::Clips() {
    Loaded& state = State();
    if (!state.read || state.dir != Assets::Dir()) Read(state);
    if (!state.error.empty()) throw FieldError(state.error);
    return state.clips;
}

// Returns a copy, so changing it leaves the cache alone.
nlohmann::json AnimationLibrary::Find(const std::string& name) {
    const auto& clips = Clips();
    auto it = clips.find(name);
    if (it == clips.end())
        throw FieldError("no shared clip named \"" + name + "\" in animations.json");
    return it->second;
}

// Needed to pick up an edited file while the directory stays the same.
void AnimationLibrary::Clear() {
    State() = Loaded{};
}

}  // namespace bh
