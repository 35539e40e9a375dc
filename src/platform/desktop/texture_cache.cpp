/*
 * Turns sprites into GL textures on demand and keeps them in two maps, one for pictures and one
 * for generated shapes, keyed by the sprite's address. Both go through Find, which reuses a
 * texture only while its entry still matches the sprite and otherwise makes it again. Init comes
 * first, with the GL context current, as it makes the white texture that SurfaceOf falls back on.
 * Sweep deletes the textures of sprites that are gone, and Shutdown deletes the rest.
 */
#include "platform/desktop/texture_cache.h"

#include "platform/desktop/gl_api.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/system/log.h"

namespace bh {
namespace {

constexpr int kSweepEvery = 300;  // frames between looks for freed sprites
constexpr int kShapeMaxSize = 256;

// Signed distance to a round-cornered box centred on the origin: negative inside, zero on the
// edge. With half size 10 by 10 and radius 0, the point (12, 0) gives q = (2, -10) and the result
// 2; the centre gives -10.
float RoundBoxDistance(float px, float py, float hw, float hh, float radius) {
    float qx = std::abs(px) - hw + radius, qy = std::abs(py) - hh + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

std::string Describe(const Sprite& s) {
    return s.name.empty() ? std::string("(unnamed)") : s.name;
}

}  // namespace

void TextureCache::Init() {
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = Upload(1, 1, white);
    sweepCountdown_ = kSweepEvery;
}

void TextureCache::Shutdown() {
    for (auto* map : {&pictures_, &shapes_}) {
        for (auto& [sprite, entry] : *map)
            glDeleteTextures(1, &entry.texture);
        map->clear();
    }
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

float TextureCache::ShapeCoverage(const std::string& shape, float px, float py, float hw,
                                  float hh) {
    float d;
    if (shape == "circle") {
        // An ellipse in a stretched rect; the distance is scaled back to pixels near the edge.
        float k = std::max(std::min(hw, hh), 1e-4f);
        d = (std::hypot(px / std::max(hw, 1e-4f), py / std::max(hh, 1e-4f)) - 1.0f) * k;
    } else if (shape == "round") {
        d = RoundBoxDistance(px, py, hw, hh, 0.5f * std::min(hw, hh));
    } else {
        d = RoundBoxDistance(px, py, hw, hh, 0.0f);
    }
    // The edge is spread over one pixel: d = 0 gives half cover, half a pixel inside gives 1 and
    // half a pixel outside gives 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

unsigned TextureCache::Upload(int width, int height, const unsigned char* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads the smaller levels, so the texture would be incomplete
    // without them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

unsigned TextureCache::RasterizeShape(const Sprite& s) {
    // A 1000x4 sprite is drawn at 256x8. Find's entry keeps the sprite's own size, so the clamp
    // does not look like a change there.
    int w = std::clamp(s.width, 8, kShapeMaxSize), h = std::clamp(s.height, 8, kShapeMaxSize);
    std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 4);
    glm::vec4 c = glm::clamp(s.color, glm::vec4(0.0f), glm::vec4(1.0f));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float cover =
                ShapeCoverage(s.shape, float(x) + 0.5f - 0.5f * float(w),
                              float(y) + 0.5f - 0.5f * float(h), 0.5f * float(w), 0.5f * float(h));
            unsigned char* p = &pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = (unsigned char)std::lround(c.r * 255.0f);
            p[1] = (unsigned char)std::lround(c.g * 255.0f);
            p[2] = (unsigned char)std::lround(c.b * 255.0f);
            // Only alpha falls with the cover; the colour stays whole outside the shape, so
            // filtering across the edge mixes in no dark fringe.
            p[3] = (unsigned char)std::lround(c.a * cover * 255.0f);
        }
    }
    return Upload(w, h, pixels.data());
}

unsigned TextureCache::Find(std::unordered_map<const Sprite*, Entry>& map,
                            const std::shared_ptr<Sprite>& sprite, bool generated) {
    auto it = map.find(sprite.get());
    if (it != map.end()) {
        Entry& e = it->second;
        // The address alone is not enough, since a new sprite may sit where a freed one was; the
        // weak pointer tells them apart. Of a living sprite only the size and byte count are
        // compared, not the pixels themselves.
        bool same = !e.sprite.expired() && e.width == sprite->width && e.height == sprite->height &&
                    e.bytes == sprite->pixels.size();
        if (same) return e.texture;
        glDeleteTextures(1, &e.texture);
        map.erase(it);
    }
    Entry e{sprite, 0, sprite->width, sprite->height, sprite->pixels.size()};
    e.texture = generated ? RasterizeShape(*sprite)
                          : Upload(sprite->width, sprite->height, sprite->pixels.data());
    if (!generated) sprite->texture = e.texture;
    // emplace does not replace an existing key, so an outdated entry has to be erased above first.
    map.emplace(sprite.get(), e);
    return e.texture;
}

unsigned TextureCache::PictureOf(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || sprite->pixels.empty()) return 0;
    // Negative sizes are raised to 0 before the conversion, where they would wrap to huge numbers.
    const std::size_t expected =
        std::size_t(std::max(sprite->width, 0)) * std::size_t(std::max(sprite->height, 0)) * 4;
    if (sprite->width <= 0 || sprite->height <= 0 || sprite->pixels.size() != expected) {
        // insert reports whether the name is new, so each name is warned about once; unnamed
        // sprites share one warning.
        if (warned_.insert(Describe(*sprite)).second)
            Log::Warning("Sprite " + Describe(*sprite) + " has " +
                         std::to_string(sprite->pixels.size()) + " bytes of pixels for " +
                         std::to_string(sprite->width) + "x" + std::to_string(sprite->height) +
                         "; drawn without its picture");
        return 0;
    }
    return Find(pictures_, sprite, false);
}

unsigned TextureCache::SurfaceOf(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return white_;
    if (!sprite->pixels.empty()) {
        unsigned picture = PictureOf(sprite);
        return picture ? picture : white_;
    }
    return Find(shapes_, sprite, true);
}

void TextureCache::Sweep() {
    // With 300 set by Init, the first 299 calls return here and the 300th does the work.
    if (--sweepCountdown_ > 0) return;
    sweepCountdown_ = kSweepEvery;
    for (auto* map : {&pictures_, &shapes_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.sprite.expired()) {
                glDeleteTextures(1, &it->second.texture);
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace bh
