// Nine-slice pictures: corners keep their size, edges and middle stretch, small rects shrink
// the borders alike; bad borders in the sprite library stop the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bh_source_paths.h"
#include "platform/scene/assets.h"
#include "platform/ui/nine_slice.h"

namespace bh::test {
namespace {

void ExpectPart(const NineSlice::Part& part, UiRect rect, glm::vec2 uvMin, glm::vec2 uvMax) {
    EXPECT_EQ(part.rect, rect);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(part.uvMin[i], uvMin[i]) << "uvMin " << i;
        EXPECT_FLOAT_EQ(part.uvMax[i], uvMax[i]) << "uvMax " << i;
    }
}

TEST(NineSliceTest, CornersKeepTheirSizeAndTheMiddleStretches) {
    // A 100 x 40 picture, borders left 10, bottom 4, right 20, top 8, over a 300 x 90 rect.
    auto parts = NineSlice::Parts(UiRect{{5, 7}, {300, 90}}, {100, 40}, {10, 4, 20, 8});
    ASSERT_EQ(parts.size(), 9u);
    // Rows run top first in the picture: the bottom left corner is near v = 1.
    ExpectPart(parts[0], {{5, 7}, {10, 4}}, {0.0f, 0.9f}, {0.1f, 1.0f});
    ExpectPart(parts[4], {{15, 11}, {270, 78}}, {0.1f, 0.2f}, {0.8f, 0.9f});
    ExpectPart(parts[8], {{285, 89}, {20, 8}}, {0.8f, 0.0f}, {1.0f, 0.2f});
    // The parts tile the rect exactly.
    float area = 0.0f;
    for (const auto& p : parts)
        area += p.rect.size.x * p.rect.size.y;
    EXPECT_FLOAT_EQ(area, 300.0f * 90.0f);
}

TEST(NineSliceTest, ARectSmallerThanTheBordersShrinksThemAlike) {
    struct Case {
        UiRect rect;
        float corner;  // the bottom left corner's width and height after shrinking
        std::size_t parts;
    } cases[] = {
        {{{0, 0}, {200, 48}}, 24.0f, 6},  // 48 tall for borders of 96: halved, no middle row
        {{{0, 0}, {60, 200}}, 30.0f, 6},  // 60 wide: the narrower side decides
        {{{0, 0}, {96, 96}}, 48.0f, 4},   // just the corners
        {{{0, 0}, {400, 300}}, 48.0f, 9},
    };
    for (const auto& c : cases) {
        auto parts = NineSlice::Parts(c.rect, {192, 192}, {48, 48, 48, 48});
        ASSERT_EQ(parts.size(), c.parts) << c.rect.size.x << "x" << c.rect.size.y;
        EXPECT_FLOAT_EQ(parts[0].rect.size.x, c.corner);
        EXPECT_FLOAT_EQ(parts[0].rect.size.y, c.corner);
        EXPECT_FLOAT_EQ(parts[0].uvMax.x, 0.25f);  // the whole corner of the picture, smaller
    }
}

TEST(NineSliceTest, BordersMustLeaveAMiddle) {
    EXPECT_TRUE(NineSlice::Fits({192, 192}, {48, 48, 48, 48}));
    EXPECT_FALSE(NineSlice::Fits({192, 192}, {96, 0, 96, 0}));
    EXPECT_FALSE(NineSlice::Fits({192, 192}, {-1, 0, 0, 0}));
    EXPECT_TRUE(NineSlice::Parts(UiRect{{0, 0}, {50, 50}}, {192, 192}, {0, 100, 0, 100}).empty());
    EXPECT_TRUE(NineSlice::Parts(UiRect{{0, 0}, {0, 50}}, {192, 192}, {4, 4, 4, 4}).empty());
}

TEST(NineSliceTest, TheSpriteLibraryRefusesBordersThatDoNotFit) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "bh-nine-slice-library";
    fs::remove_all(dir);
    fs::create_directories(dir / "icons");
    fs::copy_file(fs::path(BH_SOURCE_ASSET_DIR) / "icons" / "panel_candy.png",
                  dir / "icons" / "panel_candy.png");
    std::ofstream(dir / "materials.json") << "{}";
    std::ofstream(dir / "clips.json") << "{}";
    struct Case {
        const char* borders;
        bool loads;
    } cases[] = {{"[48, 48, 48, 48]", true},
                 {"[100, 0, 100, 0]", false},
                 {"[1, 2, 3]", false},
                 {"[1, 2, 3, \"4\"]", false}};
    for (const auto& c : cases) {
        std::ofstream(dir / "sprites.json")
            << R"({"panel": {"picture": "icons/panel_candy.png", "borders": )" << c.borders << "}}";
        Assets::Clear();
        std::string error;
        EXPECT_EQ(Assets::LoadLibrary(dir.string(), &error), c.loads) << c.borders;
        if (!c.loads)
            EXPECT_NE(error.find("sprite panel: \"borders\" must be"), std::string::npos) << error;
        else
            EXPECT_EQ(Assets::FindSprite("panel")->border, glm::vec4(48.0f));
    }
    Assets::Clear();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bh::test
