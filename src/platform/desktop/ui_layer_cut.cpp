/*
 * Rounds boxes inward to whole pixels and cuts one box out of another, leaving up to four boxes.
 */
#include "platform/desktop/ui_layer_cut.h"

#include <algorithm>
#include <cmath>

namespace bh {

PixelBox UiLayerCut::Inner(const PixelBox& box) {
    // 1.2 to 5.8 becomes 2 to 5; 1.2 to 1.8 becomes 2 to 1, which counts as empty.
    return PixelBox{glm::ceil(box.min), glm::floor(box.max)};
}

int UiLayerCut::Subtract(const PixelBox& layer, const PixelBox& rawHole,
                         std::array<PixelBox, 4>* out) {
    if (layer.Empty()) return 0;
    const PixelBox snapped = Inner(rawHole);
    const PixelBox hole{glm::max(snapped.min, layer.min), glm::min(snapped.max, layer.max)};
    if (hole.Empty()) {
        (*out)[0] = layer;
        return 1;
    }
    int n = 0;
    auto add = [&](glm::vec2 lo, glm::vec2 hi) {
        const PixelBox b{lo, hi};
        if (!b.Empty()) (*out)[std::size_t(n++)] = b;
    };
    add(layer.min, {layer.max.x, hole.min.y});                 // below
    add({layer.min.x, hole.max.y}, layer.max);                 // above
    // The bands above and below already hold the corners, so the sides span only the hole's
    // height.
    add({layer.min.x, hole.min.y}, {hole.min.x, hole.max.y});  // left
    add({hole.max.x, hole.min.y}, {layer.max.x, hole.max.y});  // right
    return n;
}

}  // namespace bh
