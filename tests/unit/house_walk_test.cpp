// Levels 1 and 6 played by walking only, as a player steering with the stick would: each frame
// the stick points toward the next point of a known route, relative to the camera, and the panel
// and flush buttons are tapped when they show. The house has to be navigable and its walls solid.
#include "bh_test_paths.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/input/input.h"
#include "platform/storage/persistent_store.h"
#include "platform/ui/ui_system.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

using SV = StaticVariables;
using Route = std::vector<glm::vec2>;  // points on the floor (x, z)

class HouseWalk : public ::testing::Test {
  protected:
    ShippedScene shipped;
    SceneObject* baby = nullptr;
    double seconds = 0.0;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(shipped.Open("house_walk"));
        Engine::Get().AddSceneDir(std::string(BH_TEST_DIR) + "/scenes");
    }
    void TearDown() override { shipped.Close(); }

    void Start(int level, int character) {
        ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("HouseLevels", level, character));
        baby = At("/Babies/Baby" + std::to_string(character));
        ASSERT_NE(baby, nullptr);
    }
    static SceneObject* At(const std::string& path) { return ShippedScene::At(path); }
    void Frame() {
        Engine::Get().RunFrame(1.0 / 60.0);
        seconds += 1.0 / 60.0;
    }
    // What a player does when a panel or the flush button shows: taps it.
    void TapWhatShows() { ShippedScene::TapShownButtons(); }
    // The stick toward a floor point, as seen from the camera.
    void Steer(glm::vec2 to) { ShippedScene::SteerToward(baby, to); }
    // Walks the route; false when a point is not reached in time (a wall or furniture in the way).
    bool Walk(const Route& route, double maxSeconds) {
        const double until = seconds + maxSeconds;
        for (glm::vec2 point : route) {
            while (glm::distance(glm::vec2(baby->Position().x, baby->Position().z), point) > 0.3f) {
                if (seconds > until) {
                    ADD_FAILURE() << "stuck at " << baby->Position().x << ", " << baby->Position().z
                                  << " on the way to " << point.x << ", " << point.y;
                    return false;
                }
                TapWhatShows();
                Steer(point);
                Frame();
            }
        }
        Input::SetAxis("Horizontal", 0.0f);
        Input::SetAxis("Vertical", 0.0f);
        return true;
    }
    // Stands still, tapping what shows, until the condition holds.
    bool WaitFor(const std::function<bool()>& done, double maxSeconds) {
        const double until = seconds + maxSeconds;
        while (!done()) {
            if (seconds > until) return false;
            TapWhatShows();
            Frame();
        }
        return true;
    }
    float RemainingTime() const {
        return GameController::Instance()->TargetTime[std::size_t(SV::levelId - 1)];
    }
};

const glm::vec2 kWashroomDoorHall{-8.0f, -0.3f}, kWashroomDoorIn{-8.0f, 2.0f};

TEST_F(HouseWalk, LevelOneByWalking) {
    ASSERT_NO_FATAL_FAILURE(Start(1, 0));
    ASSERT_TRUE(WaitFor([] { return true; }, 0));
    ASSERT_TRUE(Walk({{-8.0f, -0.5f}, kWashroomDoorIn, {-9.6f, 5.5f}, {-10.25f, 7.2f}}, 30));
    ASSERT_TRUE(WaitFor([] { return SV::ParkingCounter == 1 && !SV::AnimOver; }, 1));
    // the toilet, the flush, the panel
    ASSERT_TRUE(WaitFor(
        [&] {
            return !At("/CutScenes/ToiletAnimation")->ActiveSelf() &&
                   !At("/HUD/ObjectivePanel")->ActiveSelf() && SV::AnimOver;
        },
        20));
    ASSERT_TRUE(Walk({{-8.2f, 7.5f}}, 10));
    ASSERT_TRUE(WaitFor([&] { return SV::ParkingCounter == 2; }, 1));
    ASSERT_TRUE(WaitFor(
        [&] {
            return At("/Babies/Baby0/Diaper")->ActiveSelf() &&
                   !At("/HUD/ObjectivePanel")->ActiveSelf();
        },
        15));
    ASSERT_TRUE(
        Walk({kWashroomDoorIn, kWashroomDoorHall, {0.0f, -0.3f}, {0.0f, 2.0f}, {2.3f, 5.9f}}, 30));
    ASSERT_TRUE(WaitFor([] { return SV::LevelComplete; }, 1));
    EXPECT_GT(RemainingTime(), 0.0f);
    EXPECT_GE(SV::PickedCoins, 2);  // bonus coins on the way
    ASSERT_TRUE(WaitFor([&] { return At("/HUD/LevelCompleteDialog")->ActiveInScene(); }, 3));
}

TEST_F(HouseWalk, LevelSixByWalking) {
    ASSERT_NO_FATAL_FAILURE(Start(6, 5));
    const Route route = {
        {-3.0f, -5.0f},    {0.0f, -6.8f},     {4.0f, -7.0f},  {6.0f, -3.2f},
        {9.8f, -2.0f},                                                        // coins 0-4
        {8.0f, -0.2f},     {8.0f, 3.0f},      {10.0f, 4.9f},                  // 5-7
        {8.0f, 2.0f},      {8.0f, -0.1f},     {5.0f, -0.3f},                  // 8
        kWashroomDoorHall, kWashroomDoorIn,   {-8.0f, 3.5f},  {-7.0f, 6.0f},  // 9, 10
        kWashroomDoorIn,   kWashroomDoorHall, {-2.0f, -0.2f},                 // 11
    };
    ASSERT_TRUE(Walk(route, 90));
    ASSERT_TRUE(WaitFor([] { return SV::PickedCoins == 12; }, 1));
    EXPECT_EQ(PersistentStore::Main().GetInt("Cash"), 55);
    ASSERT_TRUE(WaitFor(
        [&] { return SV::ParkingCounter == 1 && !At("/HUD/ObjectivePanel")->ActiveSelf(); }, 3));
    ASSERT_TRUE(Walk({{0.0f, -0.2f}, {0.0f, 2.0f}, {2.3f, 5.9f}}, 20));
    ASSERT_TRUE(WaitFor([] { return SV::LevelComplete; }, 1));
    EXPECT_GT(RemainingTime(), 0.0f);
}

// Straight at the hall wall between two doors: the baby stops at the wall, never beyond.
TEST_F(HouseWalk, WallsHoldTheBaby) {
    ASSERT_NO_FATAL_FAILURE(Start(1, 0));
    ASSERT_TRUE(WaitFor([&] { return !At("/HUD/ObjectivePanel")->ActiveSelf(); }, 2));
    ASSERT_TRUE(Walk({{-4.0f, -1.0f}}, 10));
    for (int frame = 0; frame < 120; ++frame) {
        Steer({-4.0f, 5.0f});
        Frame();
    }
    EXPECT_LT(baby->Position().z, 1.0f - 0.12f - 0.27f);
    EXPECT_GT(baby->Position().z, 0.3f);
    EXPECT_FALSE(SV::InsideToilet);
}

}  // namespace
}  // namespace bh::test
