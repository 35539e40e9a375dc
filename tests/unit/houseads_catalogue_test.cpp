// The house-ad catalogue beyond its scenarios: the screen's size in inches and the picture
// variant it chooses, the names the services reach it by, and the singleton made from its
// template or as a bare object.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine_fixture.h"
#include "houseads/house_ad_classes.h"
#include "houseads/house_ad_server_data.h"
#include "platform/animation/animation.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/ui/ui_system.h"
#include "services/house_ad_link.h"
#include "services/service_classes.h"

namespace bh::test {
namespace {

namespace fs = std::filesystem;

// Runs the catalogue component inside a test engine whose assets and store live in a fresh
// temporary directory, so a test decides which templates and catalogue files exist. The tests go
// from screen size to picture variant, from HouseAdLink to the live component and its download,
// and from Instance to a templated or bare object. The device screen, asset directory, store, log
// and the catalogue's static values are shared by the whole process, so set-up and tear-down must
// put them into a known state around each test.
class HouseAdCatalogue : public EngineTest {
  protected:
    void SetUp() override {
        RegisterUi();
        RegisterAnimationAndMedia();
        RegisterServiceClasses();
        RegisterHouseAdClasses();
        EngineTest::SetUp();
        // Cleared after the engine has started, so the lines a test looks for were written by the
        // test itself.
        Log::Clear();
        HouseAdServerData::RestoreStartValues();
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/bh-houseads-XXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directories(dir / "templates");
        std::string error;
        ASSERT_TRUE(PersistentStore::Main().Open((dir / "data").string(), &error)) << error;
        // Must be read before SetDir replaces it, since TearDown hands this value back.
        savedAssets = Assets::Dir();
        Assets::SetDir(dir.string());
        // Cleared whenever the asset directory changes, here and in TearDown, so nothing loaded
        // from one directory is used with another.
        SceneLoader::ClearCache();
    }
    void TearDown() override {
        // The engine goes first, while the store is still open and the directory still exists; the
        // directory is removed last.
        EngineTest::TearDown();
        HouseAdServerData::RestoreStartValues();
        PersistentStore::Main().Close();
        Device::SetScreen(1280, 720, 96.0f);
        Assets::SetDir(savedAssets);
        SceneLoader::ClearCache();
        fs::remove_all(dir);
    }
    // Frames until `done`, giving the download workers time, for at most ten seconds.
    template <class F>
    void RunUntil(F done) {
        // The condition is asked before the first frame, so one that already holds runs no frame.
        // Running out of turns is not reported here: the caller has to assert the result
        // afterwards, as the checks on adData's size do.
        for (int i = 0; i < 10000 && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool LoggedStartingWith(const std::string& prefix) const {
        for (const auto& line : Log::Lines())
            if (line.text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    fs::path dir;
    std::string savedAssets;
};

TEST_F(HouseAdCatalogue, APhoneScreenMeasuredInInchesChoosesTheTabletPicturesOnAndroidOnly) {
    // The diagonal is sqrt(1080² + 1920²), about 2202.9 pixels, and 2202.9 / 320 gives about 6.88
    // inches.
    Device::SetScreen(1080, 1920, 320.0f);
    EXPECT_NEAR(HouseAdServerData::DeviceDiagonalSizeInInches(), 6.88f, 0.01f);
    EXPECT_TRUE(LoggedStartingWith("Getting device inches: 6.88"));
    struct Case {
        const char* os;
        float inches;
        const char* variant;
    };
    // 6.5 inches itself still gets "_p.jpg", so the limit is exclusive. The two rows at 6.88
    // differ only in the system's name, which alone changes the answer.
    const Case cases[] = {
        {"Android OS 13 / API-33", 6.88f, "_t.jpg"},
        {"Android OS 13 / API-33", 6.5f, "_p.jpg"},
        {"Android OS 13 / API-33", 5.2f, "_p.jpg"},
        {"Linux 6.1.0-13-amd64", 6.88f, "_p.jpg"},
        {"iOS 17.1", 10.2f, "_p.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(HouseAdServerData::PictureVariantFor(c.os, c.inches), c.variant);
    }
    // The desktop is no Android device, whatever its screen.
    auto* catalogue = Make("HouseAdServerData")->Add<HouseAdServerData>();
    EXPECT_EQ(catalogue->deviceInfo, "_p.jpg");
}

TEST_F(HouseAdCatalogue, TheServicesReachItByItsRegisteredNames) {
    // Unlike HouseAdServerData::Instance, the link makes no catalogue when there is none. If it
    // did, the one added below would be the second and remove itself.
    EXPECT_EQ(HouseAdLink::Instance(), nullptr);
    std::ofstream(dir / "catalogue.json")
        << R"([{"id": "com.cradlewick.farm", "name": "Farm", "image_url": "", "value": "1",
                "desc": "fun"}])";
    SceneObject* object = Make("HouseAdServerData");
    auto* catalogue = object->Add<HouseAdServerData>();
    // Has to be set before the first frame, which starts the download. A file address keeps the
    // test off the network.
    catalogue->AND_Ad_Json_link = "file://" + (dir / "catalogue.json").string();
    EXPECT_EQ(HouseAdLink::Instance(), catalogue);
    EXPECT_FALSE(HouseAdLink::IsLoaded());
    EXPECT_EQ(HouseAdLink::HeldAdId(), std::nullopt);

    // Set by hand, because the entry's empty image_url gives no picture that could make an ad
    // ready.
    catalogue->isLoaded = true;
    catalogue->ad = Ad{"com.cradlewick.farm", "Farm", nullptr, "1", "fun"};
    EXPECT_TRUE(HouseAdLink::IsLoaded());
    EXPECT_EQ(HouseAdLink::HeldAdId(), "com.cradlewick.farm");

    // Its first frame downloads the catalogue; the connectivity check's restart of the download
    // runs the same sequence again.
    RunUntil([&] { return !catalogue->adData.empty(); });
    ASSERT_EQ(catalogue->adData.size(), 1u);
    // Both are emptied so that the first download's results cannot satisfy the second wait; the
    // address found in url further down must have been written by the restarted sequence.
    catalogue->adData.clear();
    catalogue->url.clear();
    HouseAdLink::DownloadCatalogue();
    RunUntil([&] { return !catalogue->adData.empty(); });
    ASSERT_EQ(catalogue->adData.size(), 1u);
    EXPECT_EQ(catalogue->adData[0].id, "com.cradlewick.farm");
    EXPECT_EQ(catalogue->url, catalogue->AND_Ad_Json_link);
    EXPECT_TRUE(Logged("load start"));
}

TEST_F(HouseAdCatalogue, InstanceMakesOneFromItsTemplateOrABareOne) {
    // The templates directory is still empty at this point, which forces the bare object.
    HouseAdServerData* bare = HouseAdServerData::Instance();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Owner()->name, "HouseAdServerData");
    EXPECT_TRUE(
        Logged("The default HouseAdServerData template failed to load; creating a bare "
               "HouseAdServerData"));
    EXPECT_EQ(HouseAdServerData::HouseAd_instance.get(), bare);
    EXPECT_EQ(HouseAdServerData::Instance(), bare);  // resolved once

    // Starts over within one test: the engine is reset, the scene replaced and the static values
    // restored, so the next Instance call has to make a new catalogue instead of returning the old
    // one.
    Engine::Get().Reset();
    scene = Engine::Get().StartEmptyScene("Test");
    HouseAdServerData::RestoreStartValues();
    std::ofstream(dir / "templates" / "HouseAdServerData.json") << R"({"name": "HouseAdServerData",
               "components": [{"type": "HouseAdServerData", "maxAdCounter": 3}]})";
    // The bare object above logged the very message that must be absent below.
    Log::Clear();
    HouseAdServerData* made = HouseAdServerData::Instance();
    ASSERT_NE(made, nullptr);
    // The 3 is written in the template's component entry, so it shows that the template's values
    // reached the component.
    EXPECT_EQ(made->maxAdCounter, 3);
    EXPECT_FALSE(
        Logged("The default HouseAdServerData template failed to load; creating a bare "
               "HouseAdServerData"));
    // A second catalogue arriving later removes itself.
    Make("Late")->Add<HouseAdServerData>();
    EXPECT_TRUE(Logged("Destroying HouseAd_instance, already exists..."));
    EXPECT_EQ(HouseAdServerData::HouseAd_instance.get(), made);
}

}  // namespace
}  // namespace bh::test
