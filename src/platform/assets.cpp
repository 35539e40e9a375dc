/*
 * Keeps materials, sprites and audio clips by name in one shared state and fills it from three
 * JSON files. LoadLibrary reads all the files first, then builds the entries and stores them
 * through the Add methods; the Find methods look in the same maps and give null for an unknown
 * name. The folder behind Dir is stored apart: LoadLibrary works from its own argument and does
 * not set it.
 */
#include "platform/assets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/field_codec.h"

namespace bh {
namespace {

struct AssetState {
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::string dir;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
AssetState& State() {
    static AssetState state;
    return state;
}

// Uses find because operator[] would add an empty entry for each unknown name.
template <class M>
std::shared_ptr<typename M::mapped_type::element_type> FindIn(const M& map,
                                                              const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// Reads one optional library file; an absent file is fine, a bad one is an error.
bool ReadLibraryFile(const std::string& path, nlohmann::json* out, std::string* error) {
    std::error_code ec;
    // Leaves out as a null value, over which the loops in LoadLibrary run zero times.
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    *out = nlohmann::json::parse(in, nullptr, false);
    // The parser was told not to throw, so a syntax error shows up as a discarded value. Valid
    // JSON that is a list or a number is refused too.
    if (out->is_discarded() || !out->is_object()) {
        *error = path + ": not a JSON object of named entries";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Material> Assets::FindMaterial(const std::string& name) {
    return FindIn(State().materials, name);
}
std::shared_ptr<AudioClip> Assets::FindClip(const std::string& name) {
    return FindIn(State().clips, name);
}
std::shared_ptr<Sprite> Assets::FindSprite(const std::string& name) {
    return FindIn(State().sprites, name);
}

void Assets::AddMaterial(std::shared_ptr<Material> m) {
    // std::move only casts, so the name is still readable as the key; the pointer is emptied by
    // the assignment itself. An existing entry of that name is replaced, and holders of the old
    // one keep it.
    State().materials[m->name] = std::move(m);
}
void Assets::AddClip(std::shared_ptr<AudioClip> c) {
    State().clips[c->name] = std::move(c);
}
void Assets::AddSprite(std::shared_ptr<Sprite> s) {
    State().sprites[s->name] = std::move(s);
}

bool Assets::LoadLibrary(const std::string& assetDir, std::string* error) {
    using nlohmann::json;
    json materials, sprites, clips;
    if (!ReadLibraryFile(assetDir + "/materials.json", &materials, error)) return false;
    if (!ReadLibraryFile(assetDir + "/sprites.json", &sprites, error)) return false;
    if (!ReadLibraryFile(assetDir + "/clips.json", &clips, error)) return false;
    try {
        for (auto& [name, spec] : materials.items()) {
            if (name.rfind("//", 0) == 0) continue;  // notes
            auto m = std::make_shared<Material>();
            m->name = name;
            if (spec.contains("color")) m->color = DecodeColor(spec["color"]);
            if (spec.contains("texture")) m->texture = spec["texture"].get<std::string>();
            // Has to follow the colour, whose alpha supplies the default: 0.5 makes the material
            // transparent unless the entry says otherwise.
            m->transparent = spec.value("transparent", m->color.a < 1.0f);
            AddMaterial(std::move(m));
        }
        for (auto& [name, spec] : sprites.items()) {
            if (name.rfind("//", 0) == 0) continue;  // notes
            auto s = std::make_shared<Sprite>();
            s->name = name;
            if (spec.contains("color")) s->color = DecodeColor(spec["color"]);
            s->shape = spec.value("shape", std::string("rect"));
            // The fallback covers only an absent key; a value of the wrong type throws and ends
            // the load in the catch below.
            s->width = spec.value("width", 64);
            s->height = spec.value("height", 64);
            AddSprite(std::move(s));
        }
        for (auto& [name, spec] : clips.items()) {
            if (name.rfind("//", 0) == 0) continue;  // notes
            auto c = std::make_shared<AudioClip>();
            c->name = name;
            c->length = spec.value("length", 1.0f);
            c->loop = spec.value("loop", false);
            AddClip(std::move(c));
        }
    } catch (const std::exception& e) {
        *error = assetDir + ": bad asset library entry: " + e.what();
        // Entries stored before the bad one stay in the maps.
        return false;
    }
    return true;
}

// Empties the maps but keeps the folder. Assets still held elsewhere live on through their shared
// pointers.
void Assets::Clear() {
    State().materials.clear();
    State().clips.clear();
    State().sprites.clear();
}

const std::string& Assets::Dir() {
    return State().dir;
}
void Assets::SetDir(std::string dir) {
    State().dir = std::move(dir);
}

}  // namespace bh
