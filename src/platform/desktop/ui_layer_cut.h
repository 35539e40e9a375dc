#pragma once
// Cutting what cannot show out of a translucent UI layer: a dim or a fade over the whole screen
// with an opaque card drawn over it later need not be blended where the card is. Boxes are in
// pixels, edges between pieces on whole pixels, so the pieces cover exactly the pixels (and
// samples) the layer would have, less those under the hole.

#include <array>
#include <glm/glm.hpp>

namespace bh {

struct PixelBox {
    glm::vec2 min{0.0f}, max{0.0f};
    bool Empty() const { return !(min.x < max.x && min.y < max.y); }
    float Area() const { return Empty() ? 0.0f : (max.x - min.x) * (max.y - min.y); }
};

class UiLayerCut {
  public:
    // The box shrunk to whole pixels inside it (what it certainly covers).
    static PixelBox Inner(const PixelBox& box);
    // The parts of `layer` outside `hole` (snapped to whole pixels first): the band below the
    // hole, the band above, then the parts left and right of it. They never overlap, and with the
    // hole they make up the layer. Returns how many of `out` were filled (0 when the hole covers
    // the layer, 1 with the layer itself when they do not meet).
    static int Subtract(const PixelBox& layer, const PixelBox& hole, std::array<PixelBox, 4>* out);
};

}  // namespace bh
