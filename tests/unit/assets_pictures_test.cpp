// Sprites drawn as pictures: sprites.json names a PNG in the assets folder, read at start-up into
// RGBA pixels; a picture outside the folder, a missing file or a broken one stops the start with
// a clear reason.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/assets.h"

namespace bh::test {
namespace {

class AssetPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("asset_pictures_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "icons");
        // A 3x2 picture: red, green, blue over three clear pixels.
        const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                      0,   0, 0, 0,   0, 0,   0, 0,   0, 0, 0,   0};
        ASSERT_NE(stbi_write_png((dir / "icons/dot.png").c_str(), 3, 2, 4, rgba, 12), 0);
        std::ofstream(dir / "icons/broken.png") << "not a picture";
    }
    void TearDown() override {
        Assets::Clear();
        std::filesystem::remove_all(dir);
    }
    bool Load(const std::string& picture, std::string* error) {
        std::ofstream(dir / "sprites.json") << "{\"icon\": {\"picture\": \"" << picture << "\"}}";
        Assets::Clear();
        return Assets::LoadLibrary(dir.string(), error);
    }

    std::filesystem::path dir;
};

TEST_F(AssetPictures, APictureBecomesTheSpritesPixels) {
    std::string error;
    ASSERT_TRUE(Load("icons/dot.png", &error)) << error;
    auto sprite = Assets::FindSprite("icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(sprite->height, 2);
    ASSERT_EQ(sprite->pixels.size(), 24u);
    EXPECT_EQ(sprite->pixels[4 + 1], 255);  // the green one, in place
    EXPECT_EQ(sprite->pixels[12 + 3], 0);   // the clear row stays clear
}

TEST_F(AssetPictures, BadPicturesStopTheStartWithTheReason) {
    const struct {
        const char* picture;
        const char* reason;
    } kCases[] = {
        {"../outside.png", "inside the assets folder"},
        {"/etc/hostname", "inside the assets folder"},
        {"", "inside the assets folder"},
        {"icons/missing.png", "cannot read the picture"},
        {"icons/broken.png", "cannot read the picture"},
    };
    for (const auto& c : kCases) {
        std::string error;
        EXPECT_FALSE(Load(c.picture, &error)) << c.picture;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.picture << ": " << error;
        EXPECT_NE(error.find("icon"), std::string::npos) << "names the sprite: " << error;
    }
}

}  // namespace
}  // namespace bh::test
