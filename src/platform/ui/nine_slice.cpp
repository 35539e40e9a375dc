#include "platform/ui/nine_slice.h"

#include <algorithm>

namespace bh {

bool NineSlice::Fits(glm::vec2 pictureSize, glm::vec4 border) {
    return border.x >= 0.0f && border.y >= 0.0f && border.z >= 0.0f && border.w >= 0.0f &&
           border.x + border.z < pictureSize.x && border.y + border.w < pictureSize.y;
}

std::vector<NineSlice::Part> NineSlice::Parts(const UiRect& rect, glm::vec2 pictureSize,
                                              glm::vec4 border) {
    std::vector<Part> parts;
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f || !Fits(pictureSize, border)) return parts;
    // Borders wider or taller than the rect shrink alike, so the corners stay round.
    const float across = border.x + border.z, down = border.y + border.w;
    float shrink = 1.0f;
    if (across > rect.size.x) shrink = std::min(shrink, rect.size.x / across);
    if (down > rect.size.y) shrink = std::min(shrink, rect.size.y / down);
    const float left = border.x * shrink, right = border.z * shrink;
    const float bottom = border.y * shrink, top = border.w * shrink;
    // Column and row edges: on the canvas (x right, y up) and in the picture (u right, v down).
    const float xs[4] = {rect.min.x, rect.min.x + left, rect.Max().x - right, rect.Max().x};
    const float ys[4] = {rect.min.y, rect.min.y + bottom, rect.Max().y - top, rect.Max().y};
    const float us[4] = {0.0f, border.x / pictureSize.x, 1.0f - border.z / pictureSize.x, 1.0f};
    const float vs[4] = {1.0f, 1.0f - border.y / pictureSize.y, border.w / pictureSize.y, 0.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const glm::vec2 min{xs[col], ys[row]}, max{xs[col + 1], ys[row + 1]};
            if (max.x - min.x <= 0.0f || max.y - min.y <= 0.0f) continue;
            parts.push_back(
                Part{UiRect{min, max - min}, {us[col], vs[row + 1]}, {us[col + 1], vs[row]}});
        }
    return parts;
}

}  // namespace bh
