/*
 * Keeps the materials, audio clips and sprites that scene data refers to by name, in one state
 * shared by the whole process. LoadLibrary parses the three JSON files, builds an asset from each
 * entry and files it through the Add methods; the Find methods then hand out shared pointers, or
 * nullptr for an unknown name. The helpers report failure by returning false with a reason in the
 * error string, which LoadLibrary passes on to its caller.
 */
#include "platform/scene/assets.h"

#include <stb/stb_image.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/scene/field_codec.h"
#include "platform/storage/json_text.h"
#include "platform/ui/nine_slice.h"

namespace bh {
namespace {

constexpr int kMaxLibraryDepth = 64;  // entries of a few levels each

// The maps share ownership with whoever looked an asset up, so replacing or clearing an entry does
// not free an asset still in use.
struct AssetState {
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::string dir;
};

AssetState& State() {
    static AssetState state;
    return state;
}

// Uses find rather than the index operator, which would add an empty entry for each unknown name.
template <class M>
std::shared_ptr<typename M::mapped_type::element_type> FindIn(const M& map,
                                                              const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// Reads one optional library file; an absent file is fine, a bad one is an error.
bool ReadLibraryFile(const std::string& path, nlohmann::json* out, std::string* error) {
    std::error_code ec;
    // The output stays a null JSON value in this case; iterating over its items yields nothing, so
    // LoadLibrary's loop for that file simply does not run.
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    if (!JsonText::Parse(text, kMaxLibraryDepth, out, &reason)) {
        *error = path + ": not valid JSON: " + reason;
        return false;
    }
    if (!out->is_object()) {
        *error = path + ": not a JSON object of named entries";
        return false;
    }
    return true;
}

// A drawn picture of the assets folder (a PNG beside the library files) as RGBA pixels. Only
// relative paths that stay inside the folder are read.
bool ReadPicture(const std::string& assetDir, const std::string& file, Sprite* sprite,
                 std::string* error) {
    const std::filesystem::path relative(file);
    // Any ".." part is refused, even in a path such as "a/../b.png" that would end up inside the
    // folder again.
    bool leaves = relative.empty() || relative.is_absolute();
    for (const auto& part : relative)
        leaves = leaves || part == "..";
    if (leaves) {
        *error = "the picture of sprite " + sprite->name + " must be a path inside the assets " +
                 "folder, got \"" + file + "\"";
        return false;
    }
    const std::string path = assetDir + "/" + file;
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds, so a 64 by 64
    // picture is 16384 bytes; channels only receives the file's own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        *error = "cannot read the picture " + path + " of sprite " + sprite->name + ": " +
                 stbi_failure_reason();
        return false;
    }
    sprite->width = width;
    sprite->height = height;
    // The pixels are copied into the sprite because the loader's buffer must go back through
    // stbi_image_free.
    sprite->pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

// A picture's nine-slice borders: [left, bottom, right, top] pixels that leave a middle.
bool ReadBorders(const nlohmann::json& v, Sprite* sprite, std::string* error) {
    const bool listed =
        v.is_array() && v.size() == 4 &&
        std::all_of(v.begin(), v.end(), [](const auto& n) { return n.is_number(); });
    if (listed)
        sprite->border =
            glm::vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
    // Borders are measured against a real picture, so ReadPicture must have filled in the pixels
    // and size first; a generated sprite with borders is an error.
    if (!listed || sprite->pixels.empty() ||
        !NineSlice::Fits(glm::vec2(float(sprite->width), float(sprite->height)), sprite->border)) {
        *error = "sprite " + sprite->name + ": \"borders\" must be [left, bottom, right, top] " +
                 "pixels of its picture that leave a middle, found " + v.dump();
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
    // The name is read before the assignment takes the pointer over, as std::move by itself moves
    // nothing. The material must not be null, and one already stored under the same name is
    // replaced.
    State().materials[m->name] = std::move(m);
}
void Assets::AddClip(std::shared_ptr<AudioClip> c) {
    State().clips[c->name] = std::move(c);
}
void Assets::AddSprite(std::shared_ptr<Sprite> s) {
    State().sprites[s->name] = std::move(s);
}

// All three files are parsed before any entry is added, so a syntax error in one leaves the stored
// assets alone. A bad entry found later does not undo the entries added before it. Existing assets
// stay unless an entry has the same name.
bool Assets::LoadLibrary(const std::string& assetDir, std::string* error) {
    using nlohmann::json;
    json materials, sprites, clips;
    if (!ReadLibraryFile(assetDir + "/materials.json", &materials, error)) return false;
    if (!ReadLibraryFile(assetDir + "/sprites.json", &sprites, error)) return false;
    if (!ReadLibraryFile(assetDir + "/clips.json", &clips, error)) return false;
    // The JSON library throws when a value has the wrong type; the handler below turns that into
    // an ordinary error result.
    try {
        for (auto& [name, desc] : materials.items()) {
            if (name.rfind("//", 0) == 0) continue;  // notes
            auto m = std::make_shared<Material>();
            m->name = name;
            if (desc.contains("color")) m->color = DecodeColor(desc["color"]);
            if (desc.contains("texture")) m->texture = desc["texture"].get<std::string>();
            // Needs the colour decoded first: with no explicit setting, an alpha of 0.5 makes the
            // material transparent and an alpha of 1 does not.
            m->transparent = desc.value("transparent", m->color.a < 1.0f);
            AddMaterial(std::move(m));
        }
        for (auto& [name, desc] : sprites.items()) {
            if (name.rfind("//", 0) == 0) continue;  // notes
            auto s = std::make_shared<Sprite>();
            s->name = name;
            if (desc.contains("color")) s->color = DecodeColor(desc["color"]);
            s->shape = desc.value("shape", std::string("rect"));
            // These sizes hold for generated sprites; a picture read below overwrites them with
            // its own.
            s->width = desc.value("width", 64);
            s->height = desc.value("height", 64);
            if (desc.contains("picture") &&
                !ReadPicture(assetDir, desc["picture"].get<std::string>(), s.get(), error))
                return false;
            if (desc.contains("borders") && !ReadBorders(desc["borders"], s.get(), error))
                return false;
            AddSprite(std::move(s));
        }
        for (auto& [name, desc] : clips.items()) {
            if (name.rfind("//", 0) == 0) continue;  // notes
            auto c = std::make_shared<AudioClip>();
            c->name = name;
            c->length = desc.value("length", 1.0f);
            c->loop = desc.value("loop", false);
            AddClip(std::move(c));
        }
    } catch (const std::exception& e) {
        *error = assetDir + ": bad asset library entry: " + e.what();
        return false;
    }
    return true;
}

// The folder set by SetDir is kept, so the library can be loaded again.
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
