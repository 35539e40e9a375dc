// Cutting a see-through UI layer around what hides it: the pieces and the hole tile the layer
// exactly, on whole pixels, so every pixel is blended as often as before (or not at all under the
// hole).
#include "platform/desktop/ui_layer_cut.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace bh {
namespace {

struct CutCase {
    const char* name;
    PixelBox layer;
    PixelBox hole;
    int pieces;
};

// Counts, for each pixel of a small grid, how many pieces cover its centre.
std::array<int, 64 * 64> Coverage(const std::array<PixelBox, 4>& parts, int n) {
    std::array<int, 64 * 64> hits{};
    for (int i = 0; i < n; ++i)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const glm::vec2 c(float(x) + 0.5f, float(y) + 0.5f);
                const PixelBox& b = parts[std::size_t(i)];
                if (c.x >= b.min.x && c.x < b.max.x && c.y >= b.min.y && c.y < b.max.y)
                    ++hits[std::size_t(y * 64 + x)];
            }
    return hits;
}

bool Inside(const PixelBox& b, glm::vec2 c) {
    return c.x >= b.min.x && c.x < b.max.x && c.y >= b.min.y && c.y < b.max.y;
}

TEST(UiLayerCut, PiecesCoverTheLayerOutsideTheHoleOnce) {
    const CutCase cases[] = {
        {"hole inside", {{0, 0}, {64, 48}}, {{10, 12}, {40, 30}}, 4},
        {"hole on fractional pixels", {{0, 0}, {64, 48}}, {{10.4f, 12.6f}, {40.5f, 30.2f}}, 4},
        {"hole over the left edge", {{4, 4}, {60, 60}}, {{-10, 20}, {30, 40}}, 3},
        {"hole across the whole width", {{0, 0}, {64, 64}}, {{-1, 10}, {65, 20}}, 2},
        {"hole covering the layer", {{8, 8}, {20, 20}}, {{0, 0}, {64, 64}}, 0},
        {"apart", {{0, 0}, {20, 20}}, {{30, 30}, {40, 40}}, 1},
        {"hole thinner than a pixel", {{0, 0}, {64, 64}}, {{10.2f, 10.2f}, {10.8f, 40}}, 1},
        {"layer on fractional pixels", {{0.3f, 0.6f}, {63.7f, 47.2f}}, {{8, 8}, {30, 30}}, 4},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<PixelBox, 4> parts;
        const int n = UiLayerCut::Subtract(c.layer, c.hole, &parts);
        EXPECT_EQ(n, c.pieces);
        const std::array<int, 64 * 64> hits = Coverage(parts, n);
        const PixelBox snapped = UiLayerCut::Inner(c.hole);
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const glm::vec2 centre(float(x) + 0.5f, float(y) + 0.5f);
                const int want = Inside(c.layer, centre) && !Inside(snapped, centre) ? 1 : 0;
                if (hits[std::size_t(y * 64 + x)] != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // What is left out is only what the hole surely covers: whole pixels inside it.
        EXPECT_GE(snapped.min.x, c.hole.min.x);
        EXPECT_LE(snapped.max.y, c.hole.max.y);
    }
}

TEST(UiLayerCut, InnerKeepsOnlyWholePixels) {
    const PixelBox in = UiLayerCut::Inner(PixelBox{{1.2f, 2.0f}, {5.9f, 7.5f}});
    EXPECT_EQ(in.min, glm::vec2(2.0f, 2.0f));
    EXPECT_EQ(in.max, glm::vec2(5.0f, 7.0f));
    EXPECT_TRUE(UiLayerCut::Inner(PixelBox{{1.2f, 1.2f}, {1.8f, 9.0f}}).Empty());
}

}  // namespace
}  // namespace bh
