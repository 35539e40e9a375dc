// Menu behaviours on hand-built objects: what a scene file would get wrong (too few lock pictures,
// a missing price, the end of the baby row) and what no script can see (display sleep, the
// driving buttons let go).
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "app/class_registration.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "menus/charachter_selection_ui.h"
#include "menus/level_lock_control.h"
#include "menus/menu_classes.h"
#include "menus/on_disable_button.h"
#include "menus/price_change.h"
#include "menus/splash_scene.h"
#include "platform/scene/registry.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace bh::test {
namespace {

// Drives single menu components on objects assembled in code, then reads the effects from what
// they share: the static variables, the stored numbers, the time scale, the display timeout and
// the log. Each test opens the main store in its own temporary directory, and teardown closes that
// store, restores the shared values and deletes the directory, so one test's purchases or chosen
// baby do not leak into the next. The usual path is to build the objects, run a frame so that the
// components start, call a button method or toggle an object, then check state and log text
// together.
class MenusBehavioursTest : public EngineTest {
  protected:
    void SetUp() override {
        RegisterUi();
        RegisterMenuClasses();
        EngineTest::SetUp();
        Log::Clear();
        char pattern[] = "/tmp/bh-menus-XXXXXX";
        dir = mkdtemp(pattern);
        std::string error;
        ASSERT_TRUE(PersistentStore::Main().Open(dir.string(), &error)) << error;
    }
    void TearDown() override {
        EngineTest::TearDown();
        PersistentStore::Main().Close();
        Device::Reset();
        Time::SetScale(1.0f);
        StaticVariables::RestoreStartValues();
        std::filesystem::remove_all(dir);
    }
    int LinesWith(const std::string& text) const {
        int n = 0;
        // Only a line equal to the whole text counts, so the message must be given complete,
        // object path included. The count is what lets a test tell a message logged once from one
        // repeated every frame.
        for (const auto& line : Log::Lines())
            if (line.text == text) ++n;
        return n;
    }

    // The baby row of the selection menu with its arrows, lock, price tag and buy button, and
    // ten babies; the shop's play, pause, video and cash-dialog buttons too when asked for.
    CharachterSelectionUI* BabyRow(std::vector<int> prices, bool shopButtons) {
        SceneObject* root = Make("CharachterSelection");
        auto* ui = root->Add<CharachterSelectionUI>();
        // Each part becomes a child of the selection object and is handed over as a reference, so
        // that a test can ask the part itself whether it is still shown.
        auto child = [&](const char* name) { return Ref<SceneObject>(Make(name, root)); };
        ui->Next = child("Next");
        ui->Previous = child("Previous");
        ui->Lock = child("Lock");
        ui->PriceTag = child("PriceTag");
        ui->UnlockButton = child("Buy");
        if (shopButtons) {
            ui->PlayButton = child("Play");
            ui->PauseButton = child("Pause");
            ui->UpperWatchVideoButton = child("Video");
            ui->NotEnoughCashInst = child("CashDialog");
        }
        // The table starts at baby 1: entry 0 is the price of baby 1, entry 1 that of baby 2. Baby
        // 0 has no entry, so ten babies need nine prices.
        ui->PriceTag->Add<PriceChange>()->CharacterPrices = std::move(prices);
        // All ten share the name "Baby"; tests reach them by their index in Charachters, which is
        // also the character id.
        for (int i = 0; i < 10; ++i)
            ui->Charachters.push_back(child("Baby"));
        return ui;
    }

    std::filesystem::path dir;
};

TEST_F(MenusBehavioursTest, SplashKeepsTheDisplayAwake) {
    Make("Splash")->Add<SplashScene>();
    // Read before any frame has run: adding the component alone leaves the timeout at -2, and the
    // change comes with the first frame.
    EXPECT_EQ(Device::SleepTimeout(), -2);
    Frames(1);
    EXPECT_EQ(Device::SleepTimeout(), SplashScene::kNeverSleep);
}

TEST_F(MenusBehavioursTest, HidingTheDrivingControlsLetsGoOfEveryButton) {
    // The fixture registers only the UI and menu classes. TruckControls is looked up by name and
    // built through its factory, so the full registration has to come first.
    RegisterAllClasses();
    const ClassInfo* truck = Registry::Find("TruckControls");
    ASSERT_NE(truck, nullptr);
    SceneObject* controls = Make("CarControls");
    SceneObject* accelerator = Make("Accelerator", controls);
    accelerator->AddComponent(truck->factory());
    // The behaviour sits on the parent while the button it releases is a child, so hiding the
    // parent takes both out of action at once.
    controls->Add<OnDisableButton>()->AccelerateButton = accelerator;
    Frames(1);

    // Gives all three driving values a state other than the released one, so that the zeros and
    // the false checked later can only come from a release.
    auto hold = [] {
        StaticVariables::Speed = 1;
        StaticVariables::LeftRight = -1;
        StaticVariables::IsReversing = true;
    };
    auto released = [](const char* how) {
        EXPECT_EQ(StaticVariables::Speed, 0) << how;
        EXPECT_EQ(StaticVariables::LeftRight, 0) << how;
        EXPECT_FALSE(StaticVariables::IsReversing) << how;
    };
    hold();
    controls->SetActive(false);
    released("controls hidden");
    // Hiding the controls hides the accelerator too: both it and the controls say so.
    EXPECT_EQ(LinesWith("inside ondisable method"), 2);

    // The release has cleared the three values, so the controls are shown again and the values set
    // again before the second way of letting go is tried.
    controls->SetActive(true);
    Frames(1);
    hold();
    // Only this one behaviour goes off; the accelerator stays active and logs nothing. That adds
    // one line to the two from before, hence three.
    controls->Get<OnDisableButton>()->SetEnabled(false);
    released("behaviour switched off");
    EXPECT_EQ(LinesWith("inside ondisable method"), 3);
}

TEST_F(MenusBehavioursTest, WithoutAnAcceleratorTheReleaseIsReported) {
    SceneObject* controls = Make("CarControls");
    controls->Add<OnDisableButton>();
    Frames(1);
    // The line announcing the disable still appears without the reference; the missing button is
    // reported in addition to it, with the object's path.
    controls->SetActive(false);
    EXPECT_TRUE(Logged("inside ondisable method"));
    EXPECT_TRUE(
        Logged("OnDisableButton on /CarControls: no AccelerateButton to release the "
               "driving buttons on"));
}

TEST_F(MenusBehavioursTest, LocksBeyondThePicturesAreReportedAndTheRestHidden) {
    PersistentStore::Main().SetInt("Levels", 4);
    // Starts from stopped time, as after a pause, to show that the level menu sets the scale back
    // to 1 in its first frame.
    Time::SetScale(0.0f);
    SceneObject* selection = Make("LevelSelection");
    auto* locks = selection->Add<LevelLockControl>();
    for (int i = 0; i < 3; ++i)
        locks->LockImages.emplace_back(Make("Lock", selection));
    Frames(1);
    EXPECT_EQ(Time::Scale(), 1.0f);
    // Four unlocked levels cover all three pictures, so each one is hidden and the shortfall is
    // only logged.
    for (auto& lock : locks->LockImages)
        EXPECT_FALSE(lock->ActiveSelf());
    EXPECT_TRUE(
        Logged("LevelLockControl on /LevelSelection: 4 levels unlocked but only 3 lock "
               "pictures"));
}

TEST_F(MenusBehavioursTest, APriceMissingFromTheTableIsReportedOnce) {
    SceneObject* tag = Make("PriceTag");
    auto* price = tag->Add<PriceChange>();
    price->Price = Make("Label", tag)->Add<Text>();
    price->CharacterPrices = {100, 150};
    // Character 2 reads the second entry, 150; the label and the shared price must both show it.
    StaticVariables::CharachterId = 2;
    Frames(2);
    EXPECT_EQ(StaticVariables::CharacterPrice, 150);
    EXPECT_EQ(price->Price->GetText(), "PRICE: 150 $");
    StaticVariables::CharachterId = 5;
    // Three frames pass with character 5 still selected, yet one line is expected: the report is
    // not repeated on every frame.
    Frames(3);
    EXPECT_EQ(LinesWith("PriceChange on /PriceTag: no price for character 5"), 1);
    EXPECT_EQ(StaticVariables::CharacterPrice, 150);  // the last price found stays
}

TEST_F(MenusBehavioursTest, TheBabyRowEndsAtBothEnds) {
    CharachterSelectionUI* ui = BabyRow({10, 20, 30, 40, 50, 60, 70, 80, 90}, false);
    // Leaves only baby 0 showing, which matches the id the row begins with.
    for (int i = 1; i < 10; ++i)
        ui->Charachters[std::size_t(i)]->SetActive(false);
    // A stored 1 under "Chars" and the baby's number marks it as owned, so the row begins on a
    // baby that needs no purchase.
    PersistentStore::Main().SetInt("Chars0", 1);
    Time::SetScale(0.0f);
    Frames(1);
    EXPECT_EQ(Time::Scale(), 1.0f);
    EXPECT_EQ(StaticVariables::CharachterId, 0);

    ui->PreviousButtonPressed();  // hidden at the first baby; nothing moves
    EXPECT_EQ(StaticVariables::CharachterId, 0);
    EXPECT_TRUE(ui->Charachters[0]->ActiveSelf());
    EXPECT_TRUE(Logged("CharachterSelectionUI: there is no character -1"));
    // The press itself has to refresh the shared price, since no frame runs inside this loop. At i
    // = 3 the third entry applies, 30, which is 10 * 3.
    for (int i = 1; i < 10; ++i) {
        ui->NextButtonPressed();
        EXPECT_EQ(StaticVariables::CharacterPrice, 10 * i) << "no frame between Next and Buy";
    }
    EXPECT_EQ(StaticVariables::CharachterId, 9);
    EXPECT_FALSE(ui->Next->ActiveSelf());
    // The arrow is hidden by now, but the method can still be called directly; it must keep the id
    // at 9 and leave the last baby visible.
    ui->NextButtonPressed();
    EXPECT_EQ(StaticVariables::CharachterId, 9);
    EXPECT_TRUE(ui->Charachters[9]->ActiveSelf());
    EXPECT_TRUE(Logged("CharachterSelectionUI: there is no character 10"));
}

TEST_F(MenusBehavioursTest, ABabyWithoutAPriceIsNotSoldForTheLastPriceSeen) {
    CharachterSelectionUI* ui = BabyRow({100}, true);  // baby 2 has no price
    PersistentStore& store = PersistentStore::Main();
    // Enough cash for the price of 100, so a refusal to sell cannot be put down to a lack of
    // money.
    store.SetInt("Cash", 500);
    for (int i = 0; i < 10; ++i)
        store.SetInt("Chars" + std::to_string(i), i == 0 ? 1 : 0);
    Frames(1);
    ui->NextButtonPressed();
    EXPECT_EQ(StaticVariables::CharacterPrice, 100);
    // Moves on to baby 2, which has no entry, while 100 was the last price seen. Buying at that
    // price would leave 400, so both the cash and the ownership flag are checked.
    ui->NextButtonPressed();
    ui->BuyButtonPressed();
    EXPECT_EQ(store.GetInt("Chars2"), 0);
    EXPECT_EQ(store.GetInt("Cash"), 500);
    EXPECT_TRUE(Logged("CharachterSelectionUI: character 2 has no price; nothing bought"));
    // Back on baby 1 the price applies again: 500 - 100 leaves 400, which shows that the refusal
    // did not block later purchases.
    ui->PreviousButtonPressed();
    ui->BuyButtonPressed();
    EXPECT_EQ(store.GetInt("Chars1"), 1);
    EXPECT_EQ(store.GetInt("Cash"), 400);
}

}  // namespace
}  // namespace bh::test
