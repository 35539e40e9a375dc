// What the built-in ad network advertises: the game's own posters from the bundled house-ad
// catalogue, in turn, with their pictures; a catalogue that cannot be used leaves the ads with the
// game's own words and no developer text.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bh_source_paths.h"
#include "engine_fixture.h"
#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_posters.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

// The assets folder and the posters' turn are shared by the whole process, so the fixture saves
// the folder, restores it afterwards and resets the posters around each test.
class AdPostersTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUi();
        savedAssets = Assets::Dir();
        // Starts the turn at the first poster, which the tests that expect names in order depend
        // on.
        AdPosters::Reset();
    }
    void TearDown() override {
        // The folder is pointed back before the scratch one is deleted, and the reset drops
        // posters read from it. The scratch path is empty when a test never called UseCatalogue,
        // and then nothing is removed.
        Assets::SetDir(savedAssets);
        AdPosters::Reset();
        if (!scratch.empty()) fs::remove_all(scratch);
        EngineTest::TearDown();
    }
    // An assets folder of its own holding this catalogue and one real picture.
    void UseCatalogue(const std::string& json) {
        // The process id keeps test runs going on at the same time out of each other's folder.
        scratch = fs::path(::testing::TempDir()) / ("ad_posters_" + std::to_string(::getpid()));
        fs::create_directories(scratch / "houseads");
        // One test calls this once per row with the same folder, so the picture may already be
        // there; without the overwrite option the second copy would fail.
        fs::copy_file(fs::path(BH_SOURCE_ASSET_DIR) / "houseads" / "teddy_picnic.png",
                      scratch / "houseads" / "teddy.png", fs::copy_options::overwrite_existing);
        // The temporary stream closes at the end of this statement, so the catalogue is fully
        // written before the folder comes into use. It also replaces the catalogue of the row
        // before.
        std::ofstream(scratch / "houseads" / "catalogue.json") << json;
        Assets::SetDir(scratch.string());
    }
    // Collects the texts depth first, an object's own before those of its children, so a
    // creative's owner yields every text beneath it.
    static std::vector<std::string> TextsOf(const SceneObject* o) {
        std::vector<std::string> out;
        if (const Text* t = o->Get<Text>()) out.push_back(t->GetText());
        for (const auto& child : o->Children())
            for (auto& text : TextsOf(child.get()))
                out.push_back(text);
        return out;
    }

    std::string savedAssets;
    fs::path scratch;
};

TEST_F(AdPostersTest, TheBundledPostersComeInTurnWithTheirPictures) {
    Assets::SetDir(BH_SOURCE_ASSET_DIR);
    // Four posters and five names: the fifth shows that the turn goes back to the start.
    const std::vector<std::string> names = {"Bubble Farm", "Puppy Bath Time", "Rainbow Train",
                                            "Teddy Picnic", "Bubble Farm"};
    for (const std::string& name : names) {
        const AdPosters::Poster* poster = AdPosters::Next();
        ASSERT_NE(poster, nullptr);
        EXPECT_EQ(poster->name, name);
        EXPECT_FALSE(poster->desc.empty()) << name;
        ASSERT_NE(poster->picture, nullptr) << name;
        EXPECT_EQ(poster->picture->width, 512) << name;
        // Four bytes for each pixel, so a 512 by 512 picture holds 1,048,576 bytes.
        EXPECT_EQ(poster->picture->pixels.size(), std::size_t(512 * 512 * 4)) << name;
    }
}

TEST_F(AdPostersTest, UnusableEntriesAndCataloguesLeaveNoBrokenPoster) {
    // A picture that cannot be used costs an entry only its picture, and the poster still comes
    // with its name. An entry without a usable name is left out: the third catalogue lists four
    // entries and yields one poster.
    struct Row {
        const char* what;
        const char* json;
        std::vector<std::string> names;  // the posters in turn
        std::vector<bool> pictures;      // whether each has its picture
    } const rows[] = {
        {"a good entry",
         R"([{"name": "Teddy", "desc": "d", "image_url": "asset://houseads/teddy.png"}])",
         {"Teddy"},
         {true}},
        {"pictures only from the assets folder",
         R"([{"name": "Web", "image_url": "https://example.com/x.png"},
             {"name": "Up", "image_url": "asset://../houseads/teddy.png"},
             {"name": "Root", "image_url": "asset:///etc/passwd"},
             {"name": "Gone", "image_url": "asset://houseads/missing.png"},
             {"name": "NotAPicture", "image_url": "asset://houseads/catalogue.json"}])",
         {"Web", "Up", "Root", "Gone", "NotAPicture"},
         {false, false, false, false, false}},
        {"entries without a name are skipped",
         R"([{"desc": "x"}, 7, {"name": 3}, {"name": "Teddy", "image_url": "asset://houseads/teddy.png"}])",
         {"Teddy"},
         {true}},
        {"not a list", R"({"name": "Teddy"})", {}, {}},
        {"not JSON", "[{\"name\": ", {}, {}},
    };
    for (const Row& r : rows) {
        UseCatalogue(r.json);
        // Makes the next call read the catalogue just written and begin at its first entry.
        AdPosters::Reset();
        for (std::size_t i = 0; i < r.names.size(); ++i) {
            const AdPosters::Poster* poster = AdPosters::Next();
            ASSERT_NE(poster, nullptr) << r.what;
            EXPECT_EQ(poster->name, r.names[i]) << r.what;
            EXPECT_EQ(poster->picture != nullptr, bool(r.pictures[i]))
                << r.what << ": " << r.names[i];
        }
        // A catalogue that is not a list, or does not parse, must give null rather than a poster.
        if (r.names.empty()) {
            EXPECT_EQ(AdPosters::Next(), nullptr) << r.what;
        }
    }
}

TEST_F(AdPostersTest, EveryCreativeShowsAPosterAndNoDeveloperText) {
    Assets::SetDir(BH_SOURCE_ASSET_DIR);
    struct Row {
        const char* what;
        AdCreative* creative;
        const char* name;
    } const rows[] = {
        {"interstitial", AdCreative::BuildFullScreen(AdCreative::Kind::Interstitial),
         "Bubble Farm"},
        {"rewarded", AdCreative::BuildFullScreen(AdCreative::Kind::Rewarded), "Puppy Bath Time"},
        {"banner", AdCreative::BuildBanner(AdPosition::Bottom), "Rainbow Train"},
    };
    for (const Row& r : rows) {
        // The search starts at the creative's owner, so texts outside the poster are checked for
        // developer wording too.
        std::vector<std::string> texts = TextsOf(r.creative->Owner());
        EXPECT_NE(std::find(texts.begin(), texts.end(), r.name), texts.end()) << r.what;
        for (const std::string& text : texts)
            EXPECT_EQ(text.find("Test"), std::string::npos) << r.what << ": " << text;
        SceneObject* holder = r.creative->Panel()->FindChild("Card");  // full-screen: on the card
        if (!holder) holder = r.creative->Panel();                     // the banner's strip
        SceneObject* poster = holder->FindChild("Poster");
        ASSERT_NE(poster, nullptr) << r.what;
        ASSERT_NE(poster->Get<Image>(), nullptr) << r.what;
        EXPECT_NE(poster->Get<Image>()->sprite, nullptr) << r.what;
        EXPECT_FALSE(poster->Get<Image>()->raycastTarget) << r.what << ": touches go to the ad";
    }
    // Without any poster the ads still speak the game's words.
    UseCatalogue("[]");
    // Drops the bundled posters loaded above, so that the creative below is built from the empty
    // list.
    AdPosters::Reset();
    AdCreative* plain = AdCreative::BuildFullScreen(AdCreative::Kind::Interstitial);
    for (const std::string& text : TextsOf(plain->Owner()))
        EXPECT_EQ(text.find("Test"), std::string::npos) << text;
}

}  // namespace
}  // namespace bh
