// The screen fader as a layer among the canvases: it darkens the game's canvases at or below its
// sorting order and lies under the ones above, so a pause or a dialog that comes while the screen
// is dark is seen and takes the taps, and full-screen ads draw over any fade.

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/ads/ad_creative.h"
#include "platform/input/input.h"
#include "platform/scene/object_path.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen_fader.h"
#include "platform/ui/ui_system.h"
#include "services/ads_mediator.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

class ScreenLayers : public EngineTest {
  protected:
    ScreenFader* Fader(int sortingOrder, int drawDepth, float alpha) {
        auto* f = Make("Fader" + std::to_string(++made))->Add<ScreenFader>();
        f->sortingOrder = sortingOrder;
        f->drawDepth = drawDepth;
        f->alpha = alpha;
        f->fadeDir = 0;
        return f;
    }
    int made = 0;
};

TEST_F(ScreenLayers, AFaderDarkensTheCanvasesOfItsLayerAndBelowOnly) {
    Fader(1000, -1000, 1.0f);
    Fader(5000, 0, 0.5f);
    Fader(9000, 0, 0.0f);  // clear: covers nothing
    struct Row {
        int canvas;
        float opacity;
    } const rows[] = {
        {10, 1.0f},    // the game's HUD under the dark fade
        {1000, 1.0f},  // the fader's own layer is covered too
        {1100, 0.5f},  // a must-see panel: only the half-dark fader above it
        {5000, 0.5f}, {5001, 0.0f}, {AdCreative::kFullScreenSortingOrder, 0.0f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(ScreenFader::OpacityOver(r.canvas), r.opacity, 1e-6) << "canvas " << r.canvas;
}

TEST_F(ScreenLayers, ShownFadersComeBottomToTopByLayerThenDrawDepth) {
    ScreenFader* top = Fader(2000, 0, 0.3f);
    ScreenFader* deep = Fader(1000, 5, 0.3f);
    ScreenFader* overDeep = Fader(1000, -5, 0.3f);  // the lower drawDepth lies on top
    Fader(1500, 0, 0.0f);                           // clear: not drawn
    std::vector<ScreenFader*> shown;
    ScreenFader::CollectShown(shown);
    EXPECT_EQ(shown, (std::vector<ScreenFader*>{deep, overDeep, top}));
}

// The shipped level: pausing while a task's fade has the screen dark.
class ShippedGamePlayLayers : public ::testing::Test {
  protected:
    ShippedScene shipped;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(shipped.Open("screen_layers"));
        Ads_Mediator::RestoreStartValues();
    }
    void TearDown() override {
        shipped.Close();
        Ads_Mediator::RestoreStartValues();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::Get().RunFrame(1.0 / 60.0);
    }
    static void PressKey(const char* key) {
        Input::SetKey(key, true);
        Frames(1);
        Input::SetKey(key, false);
        Frames(1);
    }
    static SceneObject* Object(const std::string& path) {
        Engine& e = Engine::Get();
        SceneObject* o = FindAbsolute(path, {e.ActiveScene(), e.PersistentScene()});
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static float DarknessOver(const SceneObject* o) {
        return o ? ScreenFader::OpacityOver(Canvas::SortingOrderOf(o)) : -1.0f;
    }
    static float DarknessOver(const std::string& path) { return DarknessOver(Object(path)); }
};

TEST_F(ShippedGamePlayLayers, PausingInTheDarkShowsThePausePanelOverTheFade) {
    SV::levelId = 1;
    std::string error;
    ASSERT_TRUE(Engine::Get().LoadSceneNow("GamePlay", &error)) << error;
    Frames(2);
    GameController* controller = GameController::Instance();
    ASSERT_NE(controller, nullptr);
    controller->OkButton();
    Frames(2);
    // A task darkens the screen, as its first step does.
    controller->Fade->BeginFade(1);
    Frames(60);
    ASSERT_FLOAT_EQ(controller->Fade->alpha, 1.0f);

    PressKey("Escape");
    ASSERT_TRUE(controller->PauseScreen->ActiveInScene());
    EXPECT_FLOAT_EQ(DarknessOver("/HUD/PauseScreen/Card/ResumeButton"), 0.0f);
    EXPECT_FLOAT_EQ(DarknessOver("/HUD/PauseButton"), 1.0f) << "the game under the fade is dark";
    EXPECT_FLOAT_EQ(DarknessOver("/Ads_Mediator/NoInternetPanel"), 0.0f);
    EXPECT_FLOAT_EQ(ScreenFader::OpacityOver(AdCreative::kFullScreenSortingOrder), 0.0f);
    EXPECT_FLOAT_EQ(ScreenFader::OpacityOver(AdCreative::kBannerSortingOrder), 0.0f);

    // What takes a tap on the pause panel's buttons is something the player sees.
    for (const char* button : {"Resume", "Home", "Restart"}) {
        SceneObject* b = Object(std::string("/HUD/PauseScreen/Card/") + button + "Button");
        SceneObject* hit = b ? UiSystem::Get().WidgetAt(UiSystem::Get().CenterOf(b)) : nullptr;
        ASSERT_NE(hit, nullptr) << button;
        EXPECT_FLOAT_EQ(DarknessOver(hit), 0.0f) << button << " is under " << hit->Path();
    }
}

}  // namespace
}  // namespace bh::test
