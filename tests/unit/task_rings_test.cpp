// The floor rings tell the player where each task starts, so on the shipped gameplay scene they
// must say the truth: every task spot's trigger volume is round, on its ring's centre, as wide as
// the ring and level with the baby's collider, so a task starts as soon as the baby steps onto
// its ring's edge, and never while the baby stands off the ring. Walked onto each ring with the
// stick's axes, the baby starts the task right at the edge.

#include <glm/glm.hpp>
#include <set>
#include <string>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_system.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

constexpr double kFrame = 1.0 / 60.0;
const std::set<std::string> kTaskTags = {"Toilet",   "HandWash",    "ClotheWash",
                                         "TakeBath", "FinishPoint", "ToyPick"};

class TaskRings : public ::testing::Test {
  protected:
    ShippedScene shipped;
    SceneObject* baby = nullptr;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(shipped.Open("task_rings")); }
    void TearDown() override { shipped.Close(); }

    void Start(int level) {
        Engine::Get().Reset();
        UiSystem::Get().Reset();
        SV::RestoreStartValues();
        ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("GamePlay", level, 0));
        Engine::Get().RunFrame(kFrame);
        ASSERT_NE(GameController::Instance(), nullptr);
        GameController::Instance()->OkButton();
        baby = At("/Babies/Baby0");
        ASSERT_NE(baby, nullptr);
    }
    static SceneObject* At(const std::string& path) { return ShippedScene::At(path); }
    void Frame() {
        GameController::Instance()->TargetTime[std::size_t(SV::levelId - 1)] = 100.0f;
        Engine::Get().RunFrame(kFrame);
    }
    // The stick's axes toward a floor point, as seen from the camera, as a player steers.
    void Steer(glm::vec2 to) { ShippedScene::SteerToward(baby, to); }
    void Stop() {
        Input::SetAxis("Horizontal", 0.0f);
        Input::SetAxis("Vertical", 0.0f);
    }
    float FloorDistance(glm::vec2 to) const {
        return glm::distance(glm::vec2(baby->Position().x, baby->Position().z), to);
    }
    static float Reach() {  // how far the baby's collider reaches from its position
        return At("/Babies/Baby0")->Get<CharacterMover>()->radius;
    }
};

// Every task spot of the ten levels against the ring drawn round it.
TEST_F(TaskRings, EachRingIsItsTriggerArea) {
    ASSERT_NO_FATAL_FAILURE(Start(1));
    const CharacterMover* mover = baby->Get<CharacterMover>();
    const float bodyHeight = mover->Shape().center.y - baby->Position().y;
    std::set<std::string> levelsSeen;
    int spots = 0;
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        if (!c->IsTriggerVolume() || !kTaskTags.count(c->Tag())) continue;
        SceneObject* spot = c->Owner();
        const std::string where = spot->Path();
        ++spots;
        for (int level = 1; level <= 10; ++level)
            if (where.rfind("/Levels/Level" + std::to_string(level) + "/", 0) == 0)
                levelsSeen.insert(std::to_string(level));
        SceneObject* ringObject = spot->Parent() ? spot->Parent()->FindChild("Ring") : nullptr;
        ASSERT_NE(ringObject, nullptr) << where << " has no ring round it";
        const MeshRenderer* ring = ringObject->Get<MeshRenderer>();
        ASSERT_NE(ring, nullptr) << where;
        const glm::vec3 ringScale = ringObject->LossyScale();
        ASSERT_EQ(ring->mesh, MeshShape::Cylinder) << where;
        ASSERT_NEAR(ringScale.x, ringScale.z, 1e-4f) << where << ": the ring is not round";
        const float ringRadius = 0.5f * ringScale.x;
        const WorldShape volume = c->Shape();
        ASSERT_EQ(volume.kind, ShapeKind::Sphere) << where << ": a square trigger in a round ring";
        const glm::vec3 ringCentre = ringObject->Position();
        EXPECT_NEAR(volume.center.x, ringCentre.x, 0.01f) << where;
        EXPECT_NEAR(volume.center.z, ringCentre.z, 0.01f) << where;
        EXPECT_NEAR(volume.radius, ringRadius, 0.01f) << where;
        // Level with the middle of the baby's collider, the volume reaches across the floor as
        // far as the ring, so touching the ring is touching the volume.
        EXPECT_NEAR(volume.center.y - spot->Parent()->Position().y, bodyHeight, 0.01f) << where;
    }
    EXPECT_EQ(levelsSeen.size(), 10u) << "task spots found in only some levels";
    EXPECT_GE(spots, 30);
}

struct Approach {
    int level;
    const char* marker;  // under /Levels/LevelN/Markers
    int step;            // the objective step that shows it
    glm::vec2 from;      // the open side, as a direction on the floor
};

const Approach kApproaches[] = {
    {1, "Step0Toilet", 0, {1, 0}},       {1, "Step1HandWash", 1, {0, -1}},
    {1, "Step2Finish", 2, {0, -1}},      {2, "Step0ToyCar", 0, {-1, 0}},
    {2, "Step3Finish", 3, {0, -1}},      {3, "Step0Feeder", 0, {0, -1}},
    {4, "Step0DirtyClothes", 0, {0, 1}}, {4, "Step1ClotheWash", 1, {1, 0}},
    {5, "Step0Wardrobe", 0, {0, -1}},    {8, "Step0TakeBath", 0, {0, -1}},
    {8, "Step1Finish", 1, {-1, 0}},      {10, "Step0Feeder", 0, {1, 0}},
};

// The baby walks up to the ring, stops just short of it (nothing happens), then steps on: the
// task starts as its body reaches the ring's edge, not further in.
TEST_F(TaskRings, SteppingOntoTheRingsEdgeStartsTheTask) {
    for (const Approach& a : kApproaches) {
        const std::string path =
            "/Levels/Level" + std::to_string(a.level) + "/Markers/" + std::string(a.marker);
        ASSERT_NO_FATAL_FAILURE(Start(a.level));
        SV::ParkingCounter = a.step;
        Frame();
        SceneObject* marker = At(path);
        ASSERT_NE(marker, nullptr) << path;
        ASSERT_TRUE(marker->ActiveInScene()) << path;
        SceneObject* ringObject = marker->FindChild("Ring");
        ASSERT_NE(ringObject, nullptr) << path;
        SceneObject* spot = nullptr;
        for (const auto& child : marker->Children())
            if (kTaskTags.count(child->tag)) spot = child.get();
        ASSERT_NE(spot, nullptr) << path;
        const glm::vec2 centre(ringObject->Position().x, ringObject->Position().z);
        const float edge = 0.5f * ringObject->LossyScale().x + Reach();  // the body on the ring

        const glm::vec2 start = centre + a.from * (edge + 0.9f);
        baby->SetPosition({start.x, 0.0f, start.y});
        for (int i = 0; i < 240 && FloorDistance(centre) > edge + 0.12f; ++i) {
            Steer(centre);
            Frame();
        }
        Stop();
        ASSERT_LE(FloorDistance(centre), edge + 0.14f) << path << ": could not walk up to it";
        for (int i = 0; i < 30; ++i)
            Frame();
        EXPECT_TRUE(spot->ActiveSelf()) << path << ": started with the baby off the ring";

        float startedAt = -1.0f;
        for (int i = 0; i < 240 && startedAt < 0.0f; ++i) {
            Steer(centre);
            const float before = FloorDistance(centre);
            Frame();
            if (!spot->ActiveSelf()) startedAt = before;
        }
        Stop();
        ASSERT_GE(startedAt, 0.0f) << path << ": the task never started";
        EXPECT_GT(startedAt, edge - 0.1f) << path << ": started only well inside the ring";
        EXPECT_LE(startedAt, edge + 0.12f) << path;
    }
}

}  // namespace
}  // namespace bh::test
