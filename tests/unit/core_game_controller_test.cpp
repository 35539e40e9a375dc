// Level start on a level frame built in code: the chosen baby takes the world pose of its start
// point (whatever the point's parents do), and the guidance arrow is the main camera's first child.
#include <glm/gtc/quaternion.hpp>

#include "core/core_classes.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/render/camera.h"

namespace bh::test {
namespace {

// Builds the smallest level scene the game controller can start from, runs one frame and checks
// which objects it chose and where it placed the baby. The fixture fills the controller's lists
// with ten entries each and gives the level and prop parents ten children, so a level or baby
// number can be used as an index. The choice itself travels through the static variables, which
// are restored before and after each test because they outlive the scene.
class CoreLevelStartTest : public EngineTest {
  protected:
    GameController* controller = nullptr;
    SceneObject* startPoints = nullptr;
    SceneObject* camera = nullptr;

    void SetUp() override {
        RegisterCoreClasses();
        EngineTest::SetUp();
        StaticVariables::RestoreStartValues();
        SceneObject* babies = Make("Babies");
        SceneObject* levels = Make("Levels");
        SceneObject* props = Make("LevelProps");
        startPoints = Make("StartPoints");
        camera = Make("Camera");
        camera->tag = "MainCamera";
        camera->Add<Camera>();
        // Must be the camera's first child, since the test expects the guidance arrow to be
        // Child(0).
        Make("Arrow", camera);
        Make("Spotlight", camera);
        controller = Make("GameController")->Add<GameController>();
        for (int i = 0; i < 10; ++i) {
            SceneObject* baby = Make("Baby" + std::to_string(i), babies);
            // Babies, levels and props start inactive, so an active baby after the frame is the
            // controller's doing.
            baby->SetActive(false);
            controller->BaBies.push_back(baby);
            controller->BabyMeshes.push_back(Make("Clothes", baby));
            controller->ClotheinHand.push_back(Make("InHand", baby));
            controller->BabyPositions.push_back(Make("Start" + std::to_string(i), startPoints));
            Make("Level", levels)->SetActive(false);
            Make("Props", props)->SetActive(false);
        }
        controller->Levels = levels;
        controller->LevelProps = props;
        controller->TargetTime.assign(10, 120.0f);
        controller->LevelAwardCash.assign(10, 50);
        controller->TotalCoins.assign(10, 5);
    }
    void TearDown() override {
        EngineTest::TearDown();
        StaticVariables::RestoreStartValues();
    }
};

TEST_F(CoreLevelStartTest, BabyTakesTheWorldPoseOfItsStartPoint) {
    // Levels count from 1 and babies from 0: level 4 uses entry 3, baby 2 uses entry 2.
    StaticVariables::levelId = 4;
    StaticVariables::CharachterId = 2;
    // The parent's turn and scale put the start point at world (10, 0, -7), turned 120 degrees;
    // copying its local pose would give (1, 0, 0) and 30 degrees.
    startPoints->SetLocalPosition(glm::vec3(10, 0, -5));
    startPoints->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    startPoints->SetLocalScale(glm::vec3(2.0f));
    SceneObject* start = controller->BabyPositions[3].get();
    start->SetLocalPosition(glm::vec3(1, 0, 0));
    start->SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    SceneObject* baby = controller->BaBies[2].get();
    baby->SetLocalScale(glm::vec3(0.75f));

    Frames(1);

    EXPECT_TRUE(baby->ActiveInScene());
    EXPECT_EQ(controller->Baby.get(), baby);
    const glm::vec3 want = start->Position();
    EXPECT_NEAR(glm::distance(baby->Position(), want), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(baby->Rotation(), start->Rotation())), 1.0f, 1e-5f);
    EXPECT_NEAR(baby->LossyScale().x, 0.75f, 1e-5f);  // the pose carries no scale
    EXPECT_EQ(controller->DirectionArrow.get(), camera->Child(0));
    EXPECT_EQ(controller->CurrentLevel.get(), controller->Levels->Child(3));
    EXPECT_FALSE(controller->BaBies[1]->ActiveSelf());
}

}  // namespace
}  // namespace bh::test
