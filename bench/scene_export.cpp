// Plays a drive script headless (as the level probe does), then writes what the window would draw
// at that moment as JSON: the drawing camera, the sun, and every live mesh renderer with its world
// matrix, shape, painting material and opacity, from the same list the window's renderer keeps.
// The pictures the materials name are written beside it as raw RGBA rows, top row first.
// bench/godot_compare turns the file into a Godot scene.
//
//   babyhouse_scene_export SCRIPT OUT_DIR [SCENE]      (writes OUT_DIR/scene.json)

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/driver.h"
#include "game_session.h"
#include "platform/desktop/render_list.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace {

using nlohmann::json;

// Indexed by an entry's shape number, so the order has to follow the shape numbering of
// RenderList.
const char* kShapeNames[bh::RenderList::kShapes] = {"box",   "sphere", "cylinder", "capsule",
                                                    "plane", "cone",   "quad"};

// glm indexes by column first, so the 16 numbers run down each column in turn, and a world matrix
// has its translation at positions 12 to 14.
json Matrix(const glm::mat4& m) {
    json out = json::array();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.push_back(m[c][r]);  // column by column
    return out;
}

json Colour(const glm::vec4& c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// Writes the sprite's pixels once; false for a generated sprite (drawn in its colour).
bool WritePicture(const std::string& name, const std::filesystem::path& dir, json* pictures) {
    // A picture shared by several materials is written once; true here still lets the later
    // material refer to it.
    if (pictures->contains(name)) return true;
    std::shared_ptr<bh::Sprite> s = bh::Assets::FindSprite(name);
    if (!s || s->pixels.empty() || s->width <= 0 || s->height <= 0) return false;
    const std::string file = name + ".rgba";
    std::ofstream out(dir / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(s->pixels.data()), std::streamsize(s->pixels.size()));
    (*pictures)[name] = {{"file", file}, {"width", s->width}, {"height", s->height}};
    return bool(out);
}

// A missing main camera, or one without an owner, becomes a JSON null, so the "camera" key is
// present either way. LightJson does the same for the light.
json CameraJson() {
    const bh::Camera* camera = bh::Camera::Main();
    if (!camera || !camera->Owner()) return nullptr;
    return {{"world", Matrix(camera->Owner()->WorldMatrix())},
            {"fieldOfView", camera->fieldOfView},
            {"near", camera->nearClip},
            {"far", camera->farClip},
            {"background", Colour(camera->backgroundColor)}};
}

json LightJson() {
    const bh::Light* light = bh::Light::Main();
    if (!light || !light->Owner()) return nullptr;
    return {{"world", Matrix(light->Owner()->WorldMatrix())},
            {"color", Colour(light->color)},
            {"intensity", light->intensity},
            {"ambient", Colour(light->ambientColor)}};
}

// Returns the mesh list and, on the way, fills `materials` and `pictures` with what those meshes
// use, so a material seen only on skipped meshes is left out.
json MeshesJson(const std::filesystem::path& dir, json* materials, json* pictures) {
    bh::RenderList list;
    list.Refresh();
    json meshes = json::array();
    for (const bh::RenderList::Entry& e : list.Entries()) {
        const float opacity = e.renderer->EffectiveOpacity();
        // The material's alpha and the renderer's opacity multiply: 0.5 and 0.4 give 0.2 and the
        // mesh is exported, while a 0 in either one drops it.
        if (e.flat || e.material->color.a * opacity <= 0.0f) continue;  // not drawn
        const bh::Material& m = *e.material;
        // Materials are keyed by name, so the first mesh that uses a name writes the entry and
        // later ones only point to it.
        if (!materials->contains(m.name)) {
            json entry = {{"color", Colour(m.color)}, {"transparent", m.transparent}};
            // The "picture" key appears only when there are pixels to write; without it the
            // material has its colour alone.
            if (!m.texture.empty() && WritePicture(m.texture, dir, pictures))
                entry["picture"] = m.texture;
            (*materials)[m.name] = entry;
        }
        meshes.push_back({{"name", e.renderer->Owner()->Path()},
                          {"shape", kShapeNames[e.shape]},
                          {"world", Matrix(e.model)},
                          {"material", m.name},
                          {"opacity", opacity},
                          {"onTop", e.renderer->drawOnTop}});
    }
    return meshes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: babyhouse_scene_export SCRIPT OUT_DIR [SCENE]\n";
        return 2;
    }
    const std::filesystem::path dir = argv[2];
    const std::string scene = argc > 3 ? argv[3] : "GamePlay";
    std::ifstream in(argv[1]);
    std::stringstream script;
    script << in.rdbuf();
    // The script is read before the session starts, so a wrong path ends the run before a data
    // directory is made. An empty script is treated like an unreadable one.
    if (!in || script.str().empty()) {
        std::cerr << "babyhouse_scene_export: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::error_code ec;
    // A failure is not reported here; it shows up below, when scene.json cannot be opened in the
    // directory.
    std::filesystem::create_directories(dir, ec);
    bh::GameSession session;
    std::string error;
    if (!session.Start(&error) || !bh::Engine::Get().LoadSceneNow(scene, &error)) {
        std::cerr << "babyhouse_scene_export: " << error << "\n";
        return 3;
    }
    // Set before the script runs, so its frames and the exported camera share one fixed 16:9
    // screen size.
    bh::Camera::SetScreenSize(1280, 720);
    bh::Driver driver(argv[1], session.DataDir(), 1.0 / 60.0);
    const int status = driver.Run(script.str());
    // A script that does not finish well exports no scene, and its status becomes the exit status.
    if (status != bh::Driver::kOk) {
        session.Stop();
        return status;
    }
    json materials = json::object(), pictures = json::object();
    json out = {{"scene", scene}, {"camera", CameraJson()}, {"light", LightJson()}};
    // This call fills both maps, so it has to come before they are copied into `out`.
    out["meshes"] = MeshesJson(dir, &materials, &pictures);
    out["materials"] = materials;
    out["pictures"] = pictures;
    // Stop resets the engine, so everything taken from the live scene must be in `out` by now.
    // What follows uses only the JSON copies.
    session.Stop();
    std::ofstream file(dir / "scene.json");
    file << out.dump(1) << "\n";
    if (!file) {
        std::cerr << "babyhouse_scene_export: cannot write " << (dir / "scene.json") << "\n";
        return 3;
    }
    std::cout << "exported " << out["meshes"].size() << " meshes, " << materials.size()
              << " materials, " << pictures.size() << " pictures to " << (dir / "scene.json")
              << "\n";
    return 0;
}
