// Where the game looks for its assets: an installed binary uses the folder installed beside it,
// and only a binary inside its own build tree may fall back on the source tree's folder.

#include "app/asset_locator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace bh::test {
namespace {

namespace fs = std::filesystem;

// A disk laid out like a player's: an installed game, a build tree and a source checkout.
class AssetLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/bh_assets_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* dir :
             {"usr/share/babyhouse/assets/scenes", "usr/bin", "src/assets/scenes",
              "src/build/tests", "portable/assets/scenes", "dev/assets/scenes", "empty/assets"})
            fs::create_directories(root_ / dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string At(const std::string& rel) const { return (root_ / rel).string(); }

    fs::path root_;
};

TEST_F(AssetLocatorTest, EachBinaryFindsItsOwnAssets) {
    struct Case {
        const char* what;
        std::string option, environment, executable;
        std::string want;  // empty: no folder, an error instead
    };
    const Case cases[] = {
        {"installed binary: the share folder beside bin", "", "", "usr/bin/babyhouse",
         "usr/share/babyhouse/assets"},
        {"portable folder: assets beside the binary", "", "", "portable/babyhouse",
         "portable/assets"},
        {"build tree binary: the source tree", "", "", "src/build/babyhouse", "src/assets"},
        {"build tree test binary: the source tree", "", "", "src/build/tests/babyhouse_test",
         "src/assets"},
        {"binary outside the build tree never uses the source tree", "", "", "opt/babyhouse", ""},
        {"the environment wins over the installed folder", "", "dev/assets", "usr/bin/babyhouse",
         "dev/assets"},
        {"an environment folder without scenes is an error", "", "empty/assets",
         "usr/bin/babyhouse", ""},
        {"--assets wins over everything", "portable/assets", "dev/assets", "usr/bin/babyhouse",
         "portable/assets"},
        {"unknown binary location outside any tree", "", "", "", ""},
    };
    for (const Case& c : cases) {
        AssetLocator::Inputs in;
        in.option = c.option.empty() ? "" : At(c.option);
        in.environment = c.environment.empty() ? "" : At(c.environment);
        in.executable = c.executable.empty() ? "" : At(c.executable);
        in.buildDir = At("src/build");
        in.sourceAssets = At("src/assets");
        std::string error;
        std::string found = AssetLocator::Find(in, &error);
        if (c.want.empty()) {
            EXPECT_EQ(found, "") << c.what;
            EXPECT_NE(
                error.find(c.environment.empty() ? "reinstall the game" : "holds no game assets"),
                std::string::npos)
                << c.what << ": " << error;
        } else {
            EXPECT_EQ(fs::path(found), fs::path(At(c.want)).lexically_normal()) << c.what;
        }
    }
}

// A build folder whose name merely begins like the binary's folder is another folder.
TEST_F(AssetLocatorTest, BuildTreeIsMatchedByWholeFolderNames) {
    fs::create_directories(root_ / "src/build-package");
    AssetLocator::Inputs in;
    in.executable = At("src/build-package/babyhouse");
    in.buildDir = At("src/build");
    in.sourceAssets = At("src/assets");
    std::string error;
    EXPECT_EQ(AssetLocator::Find(in, &error), "");
    EXPECT_NE(error.find(At("src/build-package/assets")), std::string::npos) << error;
    EXPECT_EQ(error.find(At("src/assets")), std::string::npos) << error;
}

}  // namespace
}  // namespace bh::test
