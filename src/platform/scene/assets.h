#pragma once
// Shared assets named by scene data: materials, audio clips and sprites. Materials and sprites
// come from assets/materials.json and assets/sprites.json; clips are made by the audio system
// (headless: a name and a length). A downloaded picture becomes a Sprite owned by whoever holds it.

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bh {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    std::string texture;  // sprite name, empty for a plain colour
    bool transparent = false;
};

struct AudioClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<std::int16_t> samples;  // filled by the window backend's synthesiser
};

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    glm::vec4 color{1.0f};             // a generated sprite's colour
    std::string shape = "rect";        // generated sprites: rect, round, circle, ...
    std::vector<std::uint8_t> pixels;  // RGBA8, empty for a generated sprite
    // A picture's nine-slice borders in pixels (left, bottom, right, top); all 0: drawn whole.
    glm::vec4 border{0.0f};
    std::uint32_t texture = 0;  // set by the renderer on first use
};

class Assets {
  public:
    static std::shared_ptr<Material> FindMaterial(const std::string& name);
    static std::shared_ptr<AudioClip> FindClip(const std::string& name);
    static std::shared_ptr<Sprite> FindSprite(const std::string& name);

    static void AddMaterial(std::shared_ptr<Material> material);
    static void AddClip(std::shared_ptr<AudioClip> clip);
    static void AddSprite(std::shared_ptr<Sprite> sprite);

    // Reads materials.json, sprites.json and clips.json from the assets folder; false with a
    // reason.
    static bool LoadLibrary(const std::string& assetDir, std::string* error);
    static void Clear();

    // The assets folder (scenes, templates, shared data), found at start-up.
    static const std::string& Dir();
    static void SetDir(std::string dir);
};

}  // namespace bh
