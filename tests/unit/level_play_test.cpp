// Every level of the shipped gameplay scene played through as a child plays it: the finger on the
// on-screen stick, pushed toward the trail's next point as the screen shows it, and the panel and
// flush buttons tapped when they show. Each level has to end complete within its time limit; a
// baby that stops moving on the way names where it got stuck. Each new objective's way, from where
// the baby stands, has to keep clear of the furniture: a child walks the trail straight, and a
// chair beside a table's edge is a corner the baby cannot push its way out of.

#include <glm/glm.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "gtest/gtest.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "shipped_scene.h"
#include "tasks/path_guide.h"
#include "tasks/room_graph.h"

namespace bh::test {
namespace {

using SV = StaticVariables;
constexpr double kFrame = 1.0 / 60.0;

struct LevelRun {
    int level;
    int character;  // a girl or a boy, different babies across the table
};

std::ostream& operator<<(std::ostream& out, const LevelRun& run) {
    return out << "level " << run.level << " baby " << run.character;
}

class LevelPlay : public ::testing::TestWithParam<LevelRun> {
  protected:
    ShippedScene shipped;
    SceneObject* baby = nullptr;
    glm::vec2 stickAt{0.0f};
    bool holding = false;
    double seconds = 0.0;
    std::vector<const BoxCollider*> furniture;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(shipped.Open("level_play")); }
    void TearDown() override { shipped.Close(); }

    static SceneObject* At(const std::string& path) { return ShippedScene::At(path); }
    bool Showing(const std::string& path) const {
        const SceneObject* object = At(path);
        return object && object->ActiveInScene();
    }
    void Frame() {
        Engine::Get().RunFrame(kFrame);
        seconds += kFrame;
    }
    float TimeLeft() const {
        return GameController::Instance()->TargetTime[std::size_t(SV::levelId - 1)];
    }
    // A tap on a button that shows; the stick is let go first, as a child lifts the finger.
    bool TapIfShowing(const std::string& path) {
        if (!Showing(path)) return false;
        Release();
        const glm::vec2 at = UiSystem::Get().CenterOf(At(path));
        UiSystem::Get().PointerDown(at);
        Frame();
        UiSystem::Get().PointerUp(at);
        Frame();
        return true;
    }
    void Release() {
        if (!holding) return;
        UiSystem::Get().PointerUp(stickAt);
        holding = false;
    }
    // The furniture of the house: the blockers that stop the baby.
    void CollectFurniture(const SceneObject* object) {
        if (object->name == "Blocker")
            if (const BoxCollider* box = object->Get<BoxCollider>(); box && !box->isTrigger)
                furniture.push_back(box);
        for (int i = 0; i < object->ChildCount(); ++i)
            CollectFurniture(object->Child(i));
    }
    // The piece of furniture the way to the objective runs into (the baby's width counted), or
    // "" when the way is clear: a child follows the trail straight and gets stuck on it.
    std::string FurnitureOnTheWay(const glm::vec3& from, const glm::vec3& goal) {
        std::vector<glm::vec3> way;
        if (!RoomGraph::Live() || !RoomGraph::Live()->Route(from, goal, way)) way = {goal};
        const float kBabyRadius = 0.27f, kKnee = 0.3f;
        glm::vec3 a(from.x, kKnee, from.z);
        for (const glm::vec3& point : way) {
            const glm::vec3 b(point.x, kKnee, point.z);
            for (const BoxCollider* box : furniture) {
                glm::vec3 onWay(0.0f), onBox(0.0f);
                ClosestSegmentBox(a, b, box->Shape(), &onWay, &onBox);
                if (glm::length(glm::vec2(onWay.x - onBox.x, onWay.z - onBox.z)) < kBabyRadius)
                    return box->Owner()->Parent()->name + " near " + std::to_string(onWay.x) +
                           ", " + std::to_string(onWay.z);
            }
            a = b;
        }
        return "";
    }
    // The stick pushed toward a floor point, as the camera shows it now.
    void PushToward(glm::vec3 point) {
        const glm::vec2 want(point.x - baby->Position().x, point.z - baby->Position().z);
        if (glm::length(want) < 1e-4f) return;
        const SceneObject* eye = Camera::Main()->Owner();
        const glm::vec2 right = glm::normalize(glm::vec2(eye->Right().x, eye->Right().z));
        const glm::vec2 forward = glm::normalize(glm::vec2(eye->Forward().x, eye->Forward().z));
        const glm::vec2 dir = glm::normalize(want);
        const glm::vec2 tilt(glm::dot(dir, right), glm::dot(dir, forward));
        if (!holding) {
            UiSystem::Get().PointerDown(stickAt);
            holding = true;
        }
        UiSystem::Get().PointerMove(stickAt + tilt * 90.0f);
    }
};

TEST_P(LevelPlay, FinishedByStickAndButtonsInTime) {
    const LevelRun run = GetParam();
    ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("GamePlay", run.level, run.character));
    Frame();
    Frame();
    baby = At("/Babies/Baby" + std::to_string(run.character));
    ASSERT_NE(baby, nullptr);
    stickAt = UiSystem::Get().CenterOf(At("/HUD/JoyStickBackGround/JoyStickKnob"));
    const float limit = TimeLeft();
    ASSERT_GT(limit, 0.0f);

    glm::vec2 lastPlace(baby->Position().x, baby->Position().z);
    double stillSince = 0.0;
    PathGuide* guide = PathGuide::Live();
    ASSERT_NE(guide, nullptr);
    CollectFurniture(At("/House"));
    ASSERT_FALSE(furniture.empty());
    const SceneObject* objective = nullptr;
    while (!SV::LevelComplete) {
        ASSERT_FALSE(Showing("/HUD/LevelFailDialog")) << "time ran out";
        ASSERT_LT(seconds, double(limit) + 10.0) << "the level never ended";
        if (TapIfShowing("/HUD/ObjectivePanel/Card/OkButton") || TapIfShowing("/HUD/FlushButton"))
            continue;
        glm::vec3 next(0.0f);
        // the walking controls are on: the level is being played, not a panel or a cut-scene
        const Image* stick = GameController::Instance()->JoyStick.get();
        const bool walking = stick && stick->Enabled();
        if (walking && PathGuide::CurrentObjective() != objective) {
            objective = PathGuide::CurrentObjective();
            if (objective) {
                EXPECT_EQ(FurnitureOnTheWay(baby->Position(), objective->Position()), "")
                    << "the way from " << baby->Position().x << ", " << baby->Position().z << " to "
                    << objective->Parent()->name << " (" << objective->Position().x << ", "
                    << objective->Position().z << ") runs into furniture";
            }
        }
        if (walking && guide->NextWaypointToward(baby->Position(), &next)) {
            PushToward(next);
        } else {
            Release();
            stillSince = seconds;
        }
        Frame();
        const glm::vec2 place(baby->Position().x, baby->Position().z);
        if (glm::distance(place, lastPlace) > 0.005f) stillSince = seconds;
        ASSERT_LT(seconds - stillSince, 3.0)
            << "stuck at " << place.x << ", " << place.y << " on the way to " << next.x << ", "
            << next.z << " (step " << SV::ParkingCounter << ")";
        lastPlace = place;
    }
    Release();
    EXPECT_GT(TimeLeft(), 0.0f);
    std::ostringstream left;
    left << "level " << run.level << ": " << TimeLeft() << " s of " << limit << " left";
    RecordProperty("time_left", left.str());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPlay,
                         ::testing::Values(LevelRun{1, 0}, LevelRun{2, 3}, LevelRun{3, 1},
                                           LevelRun{4, 6}, LevelRun{5, 2}, LevelRun{6, 5},
                                           LevelRun{7, 4}, LevelRun{8, 7}, LevelRun{9, 8},
                                           LevelRun{10, 9}, LevelRun{7, 0}, LevelRun{9, 0}),
                         [](const ::testing::TestParamInfo<LevelRun>& info) {
                             return "Level" + std::to_string(info.param.level) + "Baby" +
                                    std::to_string(info.param.character);
                         });

}  // namespace
}  // namespace bh::test
