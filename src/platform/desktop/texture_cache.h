#pragma once
// GL textures of sprites, made on first use and kept while someone still holds the sprite.
// Pictures (pixels, rows top first) are uploaded as they are; for meshes a generated sprite is
// drawn once as its shape (rect, round, circle) in its colour. The UI draws generated sprites with
// its own smooth-edged shader instead.

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "../scene/assets.h"

namespace bh {

class TextureCache {
  public:
    void Init();
    void Shutdown();

    unsigned White() const { return white_; }
    // The picture's texture; 0 for a generated sprite, or pixels that do not fill its size.
    unsigned PictureOf(const std::shared_ptr<Sprite>& sprite);
    // What a mesh shows: the picture, or the generated sprite's shape.
    unsigned SurfaceOf(const std::shared_ptr<Sprite>& sprite);
    // Frees the textures of sprites nobody holds any more; call once a frame (it works rarely).
    void Sweep();

    // How much of a pixel at p (from the shape's centre, in pixels) a generated shape of this half
    // size covers. Unknown shape names count as "rect".
    static float ShapeCoverage(const std::string& shape, float px, float py, float halfWidth,
                               float halfHeight);

  private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;  // tells a freed sprite from a new one at the same address
        unsigned texture = 0;
        int width = 0, height = 0;
        std::size_t bytes = 0;
    };
    unsigned Find(std::unordered_map<const Sprite*, Entry>& map,
                  const std::shared_ptr<Sprite>& sprite, bool generated);
    static unsigned Upload(int width, int height, const unsigned char* rgba);
    static unsigned RasterizeShape(const Sprite& sprite);

    std::unordered_map<const Sprite*, Entry> pictures_;
    std::unordered_map<const Sprite*, Entry> shapes_;
    std::set<std::string> warned_;
    unsigned white_ = 0;
    int sweepCountdown_ = 0;
};

}  // namespace bh
