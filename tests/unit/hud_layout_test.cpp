// The gameplay screen's layout on the screen shapes the game supports: the pause screen's house ad
// stands beside the pause buttons (a tap meant for Resume resumes), and the HUD's widgets, the
// test banner and the countdown text keep clear of each other. The shipped GamePlay scene is
// loaded and played through taps on widget centres, the player's own input path.

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "houseads/house_ad_server_data.h"
#include "platform/ads/ad_network.h"
#include "platform/input/input.h"
#include "platform/net/network.h"
#include "platform/render/camera.h"
#include "platform/scene/object_path.h"
#include "platform/system/device.h"
#include "platform/system/installed_apps.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "services/ads_mediator.h"
#include "services/ads_with_delay.h"
#include "services/analytics_mediator.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

struct ScreenShape {
    const char* name;
    int width;
    int height;
};

void PrintTo(const ScreenShape& shape, std::ostream* out) {
    *out << shape.name << " " << shape.width << "x" << shape.height;
}

const ScreenShape kShapes[] = {
    {"wide16x9", 1280, 720}, {"tablet4x3", 1024, 768}, {"ultrawide21x9", 1680, 720}};

constexpr double kFrame = 1.0 / 60.0;

std::string Describe(const UiRect& r) {
    return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + " " +
           std::to_string(int(r.size.x)) + "x" + std::to_string(int(r.size.y)) + ")";
}

// Overlap by more than a hair: touching edges are fine.
bool Overlap(const UiRect& a, const UiRect& b) {
    constexpr float kSlack = 0.5f;
    return a.min.x + kSlack < b.Max().x && b.min.x + kSlack < a.Max().x &&
           a.min.y + kSlack < b.Max().y && b.min.y + kSlack < a.Max().y;
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.min.x + kSlack >= outer.min.x && inner.min.y + kSlack >= outer.min.y &&
           inner.Max().x <= outer.Max().x + kSlack && inner.Max().y <= outer.Max().y + kSlack;
}

bool Draws(const SceneObject* o) {
    for (const auto& c : o->Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->color.a > 0.0f)
            return true;
        if (auto* text = dynamic_cast<const Text*>(c.get()); text && !text->GetText().empty())
            return true;
    }
    return false;
}

// Every drawn piece of a widget, itself and its live descendants.
void CollectDrawn(const SceneObject* o, std::vector<const SceneObject*>* out) {
    if (!o->ActiveInScene()) return;
    if (Draws(o)) out->push_back(o);
    for (const auto& child : o->Children())
        CollectDrawn(child.get(), out);
}

// The rects of every drawn piece of a widget: what the player sees of it.
std::vector<UiRect> Footprint(const SceneObject* o) {
    std::vector<const SceneObject*> pieces;
    CollectDrawn(o, &pieces);
    std::vector<UiRect> rects;
    for (const SceneObject* piece : pieces)
        rects.push_back(RectTransform::RectOf(piece));
    return rects;
}

class HudLayout : public ::testing::TestWithParam<ScreenShape> {
  protected:
    ShippedScene shipped;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(shipped.Open("hud_layout"));
        RestoreServices();
        InstalledApps::Override({});
        Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
        UiSystem::Get().SetScreenSize(GetParam().width, GetParam().height);
        Camera::SetScreenSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        shipped.Close();
        Camera::SetScreenSize(1280, 720);
        RestoreServices();
    }

    // The services are process-wide singletons; each shape starts them afresh.
    static void RestoreServices() {
        HouseAdServerData::RestoreStartValues();
        Ads_withDelay::RestoreStartValues();
        Ads_Mediator::RestoreStartValues();
        Analytics_Mediator::RestoreStartValues();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::Get().RunFrame(kFrame);
    }
    // Frames until the condition holds, giving download workers real time; false once `seconds`
    // have passed both on the clock and in game frames (a sanitizer build runs frames slowly).
    template <class F>
    bool FramesUntil(F condition, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const int frames = int(seconds / kFrame);
        for (int frame = 0; !condition(); ++frame) {
            if (std::chrono::steady_clock::now() > end && frame > frames) return false;
            Engine::Get().RunFrame(kFrame);
            if (Time::FrameCount() % 8 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    SceneObject* Find(const std::string& path) {
        Engine& engine = Engine::Get();
        SceneObject* o = FindAbsolute(path, {engine.ActiveScene(), engine.PersistentScene()});
        EXPECT_NE(o, nullptr) << path;
        return o;
    }

    // A player's tap on the widget's centre, which must be what a finger there touches.
    void TapCentre(const std::string& path) {
        SceneObject* widget = Find(path);
        ASSERT_NE(widget, nullptr);
        const glm::vec2 centre = UiSystem::Get().CenterOf(widget);
        ASSERT_FALSE(UiSystem::Get().IsCovered(widget, centre))
            << path << " is covered at its centre by "
            << (UiSystem::Get().WidgetAt(centre) ? UiSystem::Get().WidgetAt(centre)->name
                                                 : std::string("nothing"));
        UiSystem::Get().Tap(centre);
    }

    UiRect Screen() const { return UiRect{glm::vec2(0.0f), Canvas::Size()}; }

    void StartLevel(int level) {
        ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("GamePlay", level, 0));
        Frames(2);
        TapCentre("/HUD/ObjectivePanel/Card/OkButton");
        Frames(2);
    }
};

TEST_P(HudLayout, PauseHouseAdStandsBesideThePauseButtons) {
    ASSERT_NO_FATAL_FAILURE(StartLevel(1));
    ASSERT_TRUE(FramesUntil(
        [] {
            HouseAdServerData* ads = HouseAdServerData::HouseAd_instance.get();
            return ads && ads->isLoaded;
        },
        20.0))
        << "the bundled house ad never became ready";
    TapCentre("/HUD/PauseButton");
    Frames(30);  // the card's pop-in has played
    ASSERT_TRUE(Find("/HouseAdServerData/Panel/AdContent/AdPanel")->ActiveInScene());
    ASSERT_TRUE(Find("/HUD/PauseScreen")->ActiveInScene());

    std::vector<const SceneObject*> adPieces;
    CollectDrawn(Find("/HouseAdServerData/Panel/AdContent/AdPanel"), &adPieces);
    ASSERT_FALSE(adPieces.empty());
    for (const char* button : {"ResumeButton", "HomeButton", "RestartButton"}) {
        const UiRect b =
            RectTransform::RectOf(Find(std::string("/HUD/PauseScreen/Card/") + button));
        for (const SceneObject* piece : adPieces) {
            const UiRect r = RectTransform::RectOf(piece);
            EXPECT_FALSE(Overlap(b, r))
                << GetParam().name << ": house-ad " << piece->name << " " << Describe(r)
                << " lies over " << button << " " << Describe(b);
        }
    }
    for (const SceneObject* piece : adPieces)
        EXPECT_TRUE(Inside(RectTransform::RectOf(piece), Screen()))
            << GetParam().name << ": house-ad " << piece->name << " leaves the screen";
    EXPECT_TRUE(Inside(RectTransform::RectOf(Find("/HUD/PauseScreen/Card")), Screen()))
        << GetParam().name << ": the pause card leaves the screen";

    // The house ad stays tappable, and Resume resumes without opening the store.
    EXPECT_FALSE(UiSystem::Get().IsCovered(
        Find("/HouseAdServerData/Panel/AdContent/AdPanel/Card/Poster/AdImage"),
        UiSystem::Get().CenterOf(
            Find("/HouseAdServerData/Panel/AdContent/AdPanel/Card/Poster/AdImage"))));
    const std::size_t urlsBefore = Device::OpenedUrls().size();
    TapCentre("/HUD/PauseScreen/Card/ResumeButton");
    EXPECT_FLOAT_EQ(Time::Scale(), 1.0f);
    EXPECT_FALSE(Find("/HUD/PauseScreen")->ActiveInScene());
    EXPECT_EQ(Device::OpenedUrls().size(), urlsBefore) << "a tap on Resume opened the store";
    // The card went with the pause screen: nothing of it lies over the level's controls.
    EXPECT_FALSE(Find("/HouseAdServerData/Panel/AdContent/AdPanel")->ActiveInScene());
    Frames(2);
    SceneObject* jump = Find("/HUD/JumpButton");
    EXPECT_FALSE(UiSystem::Get().IsCovered(jump, UiSystem::Get().CenterOf(jump)));
}

// Widgets on screen together, each with the box the player sees; none may overlap another or leave
// the screen.
struct Shown {
    std::string name;
    std::vector<UiRect> pieces;
};

TEST_P(HudLayout, HudPanelsBannerAndCountdownKeepClearOfEachOther) {
    ASSERT_NO_FATAL_FAILURE(StartLevel(7));  // the toy counter: the longest left-hand column
    const std::string banner = "/Test Banner Ad/Strip";
    const std::string countdown = "/Ads_withDelay/InstructionText";
    auto live = [this](const std::string& path) {
        Engine& engine = Engine::Get();
        SceneObject* o = FindAbsolute(path, {engine.ActiveScene(), engine.PersistentScene()});
        return o && o->ActiveInScene();
    };
    ASSERT_TRUE(FramesUntil([&] { return live(banner) && live(countdown); }, 20.0))
        << "the banner (" << live(banner) << ") and the ad countdown (" << live(countdown)
        << ") should both be showing in the level";

    auto check = [this](const char* situation, const std::vector<Shown>& shown) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (const UiRect& a : shown[i].pieces) {
                EXPECT_TRUE(Inside(a, Screen()))
                    << GetParam().name << ", " << situation << ": " << shown[i].name << " "
                    << Describe(a) << " leaves the screen " << Describe(Screen());
                for (std::size_t j = i + 1; j < shown.size(); ++j)
                    for (const UiRect& b : shown[j].pieces)
                        EXPECT_FALSE(Overlap(a, b))
                            << GetParam().name << ", " << situation << ": " << shown[i].name << " "
                            << Describe(a) << " overlaps " << shown[j].name << " " << Describe(b);
            }
        }
    };
    auto gather = [this](const std::vector<std::string>& paths) {
        std::vector<Shown> shown;
        for (const std::string& path : paths) {
            const SceneObject* o = Find(path);
            if (o && o->ActiveInScene()) shown.push_back({path, Footprint(o)});
        }
        return shown;
    };

    // The HUD's widgets: each top-level one whole, and a group without a picture of its own (the
    // car's controls) one by one.
    auto hudWidgets = [this, &banner, &countdown] {
        std::vector<std::string> paths = {banner, countdown};
        for (const auto& child : Find("/HUD")->Children()) {
            if (!child->ActiveInScene()) continue;
            const std::string path = "/HUD/" + child->name;
            if (Draws(child.get()) || child->Children().empty()) {
                paths.push_back(path);
                continue;
            }
            for (const auto& part : child->Children())
                if (part->ActiveInScene()) paths.push_back(path + "/" + part->name);
        }
        return paths;
    };
    check("walking", gather(hudWidgets()));

    // By the ride-on car ("Get in" shows), then driving it (the car's pedals and buttons).
    SceneObject* baby = GameController::Instance()->Baby.get();
    ASSERT_NE(baby, nullptr);
    baby->SetPosition(Find("/RideOnCar")->Position() + glm::vec3(0.0f, 0.0f, 1.2f));
    ASSERT_TRUE(FramesUntil([&] { return live("/HUD/GetInButton"); }, 5.0));
    check("by the car", gather(hudWidgets()));
    TapCentre("/HUD/GetInButton");
    Frames(2);
    ASSERT_TRUE(live("/HUD/CarControls"));
    check("driving", gather(hudWidgets()));
    TapCentre("/HUD/CarControls/GetOutButton");
    Frames(2);
    ASSERT_FALSE(live("/HUD/CarControls"));

    // The task panel: its card (ribbon included) clear of what is drawn above it, the banner and
    // the countdown. The HUD lies under the panel's dimmed backdrop.
    Find("/HUD/ObjectivePanel")->SetActive(true);
    Frames(1);
    check("task panel", gather({"/HUD/ObjectivePanel/Card", banner, countdown}));
    TapCentre("/HUD/ObjectivePanel/Card/OkButton");
    Frames(2);

    // Paused with the house ad: pause card, house-ad card, banner and the frozen countdown.
    ASSERT_TRUE(FramesUntil(
        [] {
            HouseAdServerData* ads = HouseAdServerData::HouseAd_instance.get();
            return ads && ads->isLoaded;
        },
        20.0));
    ASSERT_TRUE(FramesUntil([&] { return live(countdown); }, 20.0));
    TapCentre("/HUD/PauseButton");
    Frames(30);
    ASSERT_TRUE(live("/HouseAdServerData/Panel/AdContent/AdPanel"));
    check("paused", gather({"/HUD/PauseScreen/Card", "/HouseAdServerData/Panel/AdContent/AdPanel",
                            banner, countdown}));
}

// The word buttons carry a picture too, beside their words and inside the button; a tap on the
// picture presses the button.
TEST_P(HudLayout, WordButtonsShowAPictureBesideTheirWords) {
    ASSERT_NO_FATAL_FAILURE(StartLevel(2));
    const char* const kButtons[] = {"/HUD/ObjectivePanel/Card/OkButton",
                                    "/HUD/PauseScreen/Card/ResumeButton",
                                    "/HUD/PauseScreen/Card/HomeButton",
                                    "/HUD/PauseScreen/Card/RestartButton",
                                    "/HUD/PauseScreenInCar/Card/ResumeButton",
                                    "/HUD/PauseScreenInCar/Card/HomeButton",
                                    "/HUD/PauseScreenInCar/Card/RestartButton",
                                    "/HUD/LevelCompleteDialog/Card/NextButton",
                                    "/HUD/LevelCompleteDialog/Card/HomeButton",
                                    "/HUD/LevelCompleteDialog/Card/RestartButton",
                                    "/HUD/LevelFailDialog/Card/RestartButton",
                                    "/HUD/LevelFailDialog/Card/HomeButton",
                                    "/HUD/FlushButton",
                                    "/HUD/GetInButton",
                                    "/HUD/CarControls/GetOutButton"};
    for (const char* path : kButtons) {
        SceneObject* button = Find(path);
        ASSERT_NE(button, nullptr);
        SceneObject* icon = button->FindChild("Icon");
        SceneObject* label = button->FindChild("Label");
        ASSERT_TRUE(icon && label) << path;
        const Image* picture = icon->Get<Image>();
        ASSERT_TRUE(picture && picture->sprite && !picture->sprite->pixels.empty())
            << path << " has no drawn picture";
        const UiRect b = RectTransform::RectOf(button);
        EXPECT_TRUE(Inside(RectTransform::RectOf(icon), b)) << GetParam().name << ": " << path;
        // The words sit a little high on the button's face; across, they stay on the button.
        const UiRect words = RectTransform::RectOf(label);
        EXPECT_TRUE(words.min.x + 0.5f >= b.min.x && words.Max().x <= b.Max().x + 0.5f)
            << GetParam().name << ": " << path;
        EXPECT_FALSE(Overlap(RectTransform::RectOf(icon), RectTransform::RectOf(label)))
            << GetParam().name << ": the picture of " << path << " lies over its words";
    }

    // The outcome dialogs fit the screen and keep clear of the banner.
    const std::string banner = "/Test Banner Ad/Strip";
    ASSERT_TRUE(FramesUntil(
        [&] {
            Engine& engine = Engine::Get();
            SceneObject* o = FindAbsolute(banner, {engine.ActiveScene(), engine.PersistentScene()});
            return o && o->ActiveInScene();
        },
        20.0));
    const std::vector<UiRect> strip = Footprint(Find(banner));
    for (const char* dialog : {"/HUD/LevelCompleteDialog", "/HUD/LevelFailDialog"}) {
        Find(dialog)->SetActive(true);
        for (const UiRect& piece : Footprint(Find(std::string(dialog) + "/Card"))) {
            EXPECT_TRUE(Inside(piece, Screen())) << GetParam().name << ": " << dialog << " "
                                                 << Describe(piece) << " leaves the screen";
            for (const UiRect& s : strip)
                EXPECT_FALSE(Overlap(piece, s)) << GetParam().name << ": " << dialog << " "
                                                << Describe(piece) << " lies under the banner";
        }
        Find(dialog)->SetActive(false);
    }

    // A tap on Resume's picture resumes. Pausing before the next house-ad picture is ready shows an
    // interstitial instead (which sets the time scale back to 1 when it closes): the player
    // closes it first, as its own close button would.
    TapCentre("/HUD/PauseButton");
    if (AdNetwork::Get().closeShowing && AdNetwork::Get().closeShowing())
        Frames(1);
    else
        ASSERT_FLOAT_EQ(Time::Scale(), 0.0f);
    ASSERT_TRUE(Find("/HUD/PauseScreen")->ActiveInScene());
    UiSystem::Get().Tap(UiSystem::Get().CenterOf(Find("/HUD/PauseScreen/Card/ResumeButton/Icon")));
    EXPECT_FLOAT_EQ(Time::Scale(), 1.0f);
    EXPECT_FALSE(Find("/HUD/PauseScreen")->ActiveInScene());
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudLayout, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bh::test
