// The house-ad list: which first entry shows the panel, the entry lookup, the store page a tap
// opens, the integer reading, and the show that opens the animated ad for the first ten times.

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "houseads/house_ad_classes.h"
#include "houseads/house_ad_data.h"
#include "houseads/show_house_ad_animation.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace bh::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A list entry with no picture to fetch, so reading a list starts no download.
Json Entry(const std::string& idAndroid, const std::string& valueAndroid) {
    // Only the Android id and value vary. value_ios stays "1", so an entry with value_android "0"
    // also shows that the iOS switch is not the one consulted.
    return {{"id_ios", "id1"}, {"id_android", idAndroid}, {"name", "Farm"},
            {"image_url", ""}, {"value_ios", "1"},        {"value_android", valueAndroid},
            {"desc", "fun"}};
}

// Gives each test an engine and a store in a fresh directory. A test may build several lists with
// MakeList; each has its own panels and entries, but they share the store, so stored counters
// carry over from one list to the next.
class HouseAdList : public EngineTest {
  protected:
    void SetUp() override {
        RegisterUi();
        RegisterAnimationAndMedia();
        RegisterHouseAdClasses();
        EngineTest::SetUp();
        Log::Clear();
        char pattern[] = "/tmp/bh-houseads-XXXXXX";
        dir = mkdtemp(pattern);
        std::string error;
        ASSERT_TRUE(PersistentStore::Main().Open(dir.string(), &error)) << error;
    }
    void TearDown() override {
        // The engine is taken down before the store is closed, and the directory is removed only
        // once nothing has it open.
        EngineTest::TearDown();
        PersistentStore::Main().Close();
        fs::remove_all(dir);
    }
    // A list object with its panel and animated ad panel, as the list template lays them out.
    HouseAdData* MakeList() {
        SceneObject* root = Make("HouseAdData");
        auto* list = root->Add<HouseAdData>();
        list->panel = Make("Panel", root);
        // The animated ad panel must stay the panel's first child, because the test of the first
        // ten shows finds it again with Child(0).
        SceneObject* adPanel = Make("AdPanel", list->panel.get());
        Animator* animator = adPanel->Add<Animator>();
        animator->parameters = {{"ShowPanel", AnimatorParameterType::Trigger, false},
                                {"HidePanel", AnimatorParameterType::Trigger, false}};
        list->AdImage = Make("AdImage", adPanel);
        list->AdImage->Add<Image>();
        root->Add<ShowHouseAdAnimation>()->adPanel = adPanel;
        // Both panels start switched off, so one found active later was switched on by the list's
        // own code.
        adPanel->SetActive(false);
        list->panel->SetActive(false);
        return list;
    }
    static PersistentStore& Store() { return PersistentStore::Main(); }

    fs::path dir;
};

TEST_F(HouseAdList, OnlyTheFirstEntrySwitchedOnForAndroidShowsThePanel) {
    struct Case {
        Json list;
        bool shown;
    };
    // The value has to read as the integer 1: " 1 " and "+1" do, "2" is an integer but not 1, and
    // "1.0" is no integer at all. Entries after the first change nothing in either direction. The
    // last row has the right value but lacks the other members, and that keeps the panel hidden.
    // Json{...} around an entry makes an array holding it.
    const Case cases[] = {
        {Json{Entry("com.cradlewick.farm", "1")}, true},
        {Json{Entry("com.cradlewick.farm", " 1 ")}, true},
        {Json{Entry("com.cradlewick.farm", "+1")}, true},
        {Json{Entry("com.cradlewick.farm", "0")}, false},
        {Json{Entry("com.cradlewick.farm", "2")}, false},
        {Json{Entry("com.cradlewick.farm", "yes")}, false},
        {Json{Entry("com.cradlewick.farm", "1.0")}, false},
        {Json{Entry("com.cradlewick.farm", "")}, false},
        {Json{Entry("com.cradlewick.farm", "0"), Entry("com.cradlewick.train", "1")}, false},
        {Json{Entry("com.cradlewick.farm", "1"), Entry("com.cradlewick.train", "0")}, true},
        {Json::array(), false},
        {Json{{{"id_android", "com.cradlewick.farm"}, {"value_android", "1"}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.dump());
        // A new list for each row, since a panel left active by an earlier row would make a later
        // one look shown.
        HouseAdData* list = MakeList();
        list->Processjson(c.list.dump());
        EXPECT_EQ(list->panel->ActiveSelf(), c.shown);
    }
    HouseAdData* list = MakeList();
    // Text that is not JSON must leave the list empty and the panel hidden.
    list->Processjson("not json");
    EXPECT_FALSE(list->panel->ActiveSelf());
    EXPECT_TRUE(list->adData.empty());
}

TEST_F(HouseAdList, EntriesAreLookedUpAndTheFirstOnesStorePageOpens) {
    HouseAdData* list = MakeList();
    // The record of opened addresses belongs to the device, not to this list, so the checks below
    // count from its present size.
    const std::size_t opened = Device::OpenedUrls().size();
    list->ClickADBtn();  // an empty list opens nothing
    EXPECT_EQ(Device::OpenedUrls().size(), opened);

    list->Processjson(
        Json{Entry("com.cradlewick.farm", "0"), Entry("com.cradlewick.train", "1")}.dump());
    ASSERT_EQ(list->adData.size(), 2u);
    EXPECT_EQ(list->GetAdData(1)->id_android, "com.cradlewick.train");
    // With two entries the valid positions are 0 and 1; one past the end and a negative position
    // both give no entry.
    EXPECT_EQ(list->GetAdData(2), std::nullopt);
    EXPECT_EQ(list->GetAdData(-1), std::nullopt);
    // The first entry is switched off with "0" and its page opens all the same: the tap looks at
    // the first id, not at its value.
    list->ClickADBtn();
    ASSERT_EQ(Device::OpenedUrls().size(), opened + 1);
    EXPECT_EQ(Device::OpenedUrls().back().url, "market://details?id=com.cradlewick.farm");

    // Put into a store address as it stands, this id would add a query parameter of its own. It is
    // refused, so the number of opened addresses stays at opened + 1.
    HouseAdData* hostile = MakeList();
    hostile->Processjson(Json{Entry("details?id=x&referrer=y", "1")}.dump());
    hostile->ClickADBtn();
    EXPECT_EQ(Device::OpenedUrls().size(), opened + 1);
    EXPECT_TRUE(Logged(
        "The house-ad list's first id \"details?id=x&referrer=y\" is not a package name; no store "
        "page was opened"));
}

TEST_F(HouseAdList, ThePictureStepSkipsEntriesSwitchedOff) {
    HouseAdData* list = MakeList();
    list->Processjson(
        Json{Entry("com.cradlewick.farm", "0"), Entry("com.cradlewick.train", "1")}.dump());
    // Reading the list tried entry 0, which is off: the position moves on and is stored.
    EXPECT_EQ(list->currentAd, 1);
    EXPECT_EQ(Store().GetInt("houseAdCounter"), 1);
    // A position past the end uses entry 0, off again: the position moves on from where it was.
    list->currentAd = 5;
    // The argument chooses the entry, but the step is taken from currentAd: 5 becomes 6, not 8,
    // and is not wrapped to the list's two entries.
    list->DownloadImages(7);
    EXPECT_EQ(list->currentAd, 6);
    EXPECT_EQ(Store().GetInt("houseAdCounter"), 6);
    // An entry that is on has its picture fetched: this one names none that may be fetched.
    list->DownloadImages(1);
    EXPECT_TRUE(Logged("refused: the house-ad picture \"\" is not an http or https address"));
    EXPECT_FALSE(list->isLoaded);
}

TEST_F(HouseAdList, TheFirstTenShowsOpenTheAnimatedAdAndLaterOnesThePanel) {
    HouseAdData* list = MakeList();
    list->Processjson(
        Json{Entry("com.cradlewick.farm", "0"), Entry("com.cradlewick.train", "0")}.dump());
    // Reading the list has already moved the position past the first entry, which is off, so it is
    // put back to 0 for the steps counted below.
    list->currentAd = 0;
    list->ShowHouseAd();  // nothing ready: nothing happens
    EXPECT_EQ(Store().HasKey("HouseAdTottleCount"), false);

    auto sprite = std::make_shared<Sprite>();
    sprite->name = "houseads/com.cradlewick.farm";
    // Stands in for a finished picture download: ShowHouseAd does nothing until an ad is held and
    // marked as loaded.
    list->ad = MyAd{"com.cradlewick.farm", "id1", "Farm", sprite, "1", "1", "fun"};
    list->isLoaded = true;
    // The edge of the limit: a stored 10 still opens the animated ad and becomes 11, and the next
    // show, starting from 11, opens the panel instead.
    Store().SetInt("HouseAdTottleCount", 10);
    list->ShowHouseAd();
    SceneObject* adPanel = list->panel->Child(0);
    EXPECT_TRUE(adPanel->ActiveSelf());
    EXPECT_EQ(list->AdImage->Get<Image>()->sprite, sprite);
    EXPECT_EQ(Store().GetInt("HouseAdTottleCount"), 11);
    EXPECT_EQ(Store().GetInt("houseAdCounter"), 1);

    // Switched off by hand, so that finding it inactive after the second show means that show did
    // not open it.
    adPanel->SetActive(false);
    list->ShowHouseAd();
    EXPECT_FALSE(adPanel->ActiveSelf());
    EXPECT_TRUE(list->panel->ActiveSelf());
    // The count keeps rising past the limit, as shows of the plain panel are counted too.
    EXPECT_EQ(Store().GetInt("HouseAdTottleCount"), 12);
    EXPECT_EQ(list->currentAd, 0);  // wrapped at the end of the list
    EXPECT_EQ(Store().GetInt("houseAdCounter"), 0);
}

TEST(HouseAdListNumbers, IntegersReadAsTheListWritesThem) {
    // White space around the number is dropped and one sign is allowed; leading zeros stay
    // decimal, so "01" is 1. 2147483648 is one more than an int holds and gives no value. The
    // lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an int
    // before the minus is applied.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1},
        {" 1 ", 1},
        {"\t7\n", 7},
        {"+1", 1},
        {"-3", -3},
        {"01", 1},
        {"0", 0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"yes", std::nullopt},
        {"1.0", std::nullopt},
        {"1 2", std::nullopt},
        {"++1", std::nullopt},
        {"+-1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483647 - 1},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HouseAdData::ParseInteger(text), value);
    }
}

}  // namespace
}  // namespace bh::test
