// The gameplay camera never loses the baby behind the house: on the shipped gameplay scene the
// baby stands at places in every room (by walls, doors, tall furniture, under the ceiling fan)
// facing eight ways; once the follow camera has settled, the line from the camera to the baby's
// head passes through no mesh that is still drawn opaque, and no solid collider of one.

#include <cmath>
#include <glm/glm.hpp>
#include <sstream>
#include <string>

#include "characters/occlusion_fader.h"
#include "characters/smooth_follow.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/object_path.h"
#include "platform/ui/ui_system.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kHeadRise = 0.2f;  // the head above the camera's follow target
constexpr float kSampleStep = 0.01f;

struct Spot {
    const char* where;
    glm::vec2 floor;  // x, z
};

// Places a player can walk to, close to what tends to get in the camera's way.
const Spot kSpots[] = {
    {"washroom by the north wall", {-8.0f, 8.1f}},
    {"washroom by the toilet", {-10.3f, 7.0f}},
    {"washroom inside its door", {-8.0f, 1.7f}},
    {"washroom by the washing machine", {-10.4f, 3.0f}},
    {"baby room at the wardrobe", {-2.8f, 7.3f}},
    {"baby room by the crib", {0.6f, 7.6f}},
    {"baby room inside its door", {0.0f, 1.7f}},
    {"bedroom inside its door", {8.0f, 1.7f}},
    {"bedroom by the east wall", {11.1f, 5.5f}},
    {"bedroom by the bed", {7.0f, 6.5f}},
    {"hall outside the washroom", {-8.0f, -0.3f}},
    {"hall outside the bedroom", {8.0f, -0.3f}},
    {"living room under the fan", {1.5f, -6.6f}},
    {"living room east of the fan", {3.8f, -4.9f}},
    {"living room west of the fan", {-0.8f, -4.6f}},
    {"living room by the sofa", {3.4f, -2.2f}},
    {"living room at the front door", {-3.0f, -8.3f}},
    {"living room by the kitchen", {10.3f, -7.5f}},
    {"living room corner", {-10.5f, -6.8f}},
    {"living room by the bookshelf", {-10.9f, -2.5f}},
};

class CameraSight : public ::testing::Test {
  protected:
    ShippedScene shipped;
    SceneObject* baby = nullptr;
    SceneObject* eye = nullptr;
    SceneObject* target = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(shipped.Open("camera_sight"));
        ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("GamePlay", 2, 6));
        Engine::Get().RunFrame(kFrame);
        ASSERT_NE(GameController::Instance(), nullptr);
        GameController::Instance()->OkButton();
        baby = FindAbsolute("/Babies/Baby6", {Engine::Get().ActiveScene()});
        ASSERT_NE(baby, nullptr);
        eye = Camera::Main()->Owner();
        ASSERT_NE(eye->Get<OcclusionFader>(), nullptr);
        Engine::Get().RunFrame(kFrame);
        target = eye->Get<SmoothFollow>()->target.get();
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override { shipped.Close(); }

    // The baby stands there facing that way; the camera is given the time it needs to swing
    // round behind and the meshes in the way to fade.
    void StandAndSettle(glm::vec2 floor, float heading) {
        baby->SetPosition({floor.x, 0.0f, floor.y});
        baby->SetEulerAngles({0.0f, heading, 0.0f});
        for (int i = 0; i < 200; ++i) {
            GameController::Instance()->TargetTime[1] = 100.0f;  // the clock never runs out
            Engine::Get().RunFrame(kFrame);
        }
    }

    static bool Under(const SceneObject* object, const SceneObject* root) {
        for (; object; object = object->Parent())
            if (object == root) return true;
        return false;
    }

    // Whether a point, in the mesh's own units, lies inside the generated shape (flat ones
    // are crossed, not entered: `before` is the previous sample).
    static bool Inside(MeshShape shape, glm::vec3 p, glm::vec3 before) {
        const float flat = shape == MeshShape::Plane ? p.y * before.y : p.z * before.z;
        switch (shape) {
            case MeshShape::Box:
                return glm::all(glm::lessThanEqual(glm::abs(p), glm::vec3(0.5f)));
            case MeshShape::Sphere:
                return glm::length(p) <= 0.5f;
            case MeshShape::Cylinder:
                return std::abs(p.y) <= 1.0f && p.x * p.x + p.z * p.z <= 0.25f;
            case MeshShape::Capsule: {
                const glm::vec3 axis(0.0f, glm::clamp(p.y, -0.5f, 0.5f), 0.0f);
                return glm::length(p - axis) <= 0.5f;
            }
            case MeshShape::Cone:
                return std::abs(p.y) <= 0.5f &&
                       std::sqrt(p.x * p.x + p.z * p.z) <= 0.5f * (0.5f - p.y);
            case MeshShape::Plane:
                return flat <= 0.0f && std::abs(p.x) <= 5 && std::abs(p.z) <= 5;
            case MeshShape::Quad:
                return flat <= 0.0f && std::abs(p.x) <= 0.5f && std::abs(p.y) <= 0.5f;
        }
        return false;
    }

    static bool Opaque(const MeshRenderer& r) {
        const std::shared_ptr<Material> m = r.MaterialAt(0);
        const bool seeThroughMaterial = m && (m->transparent || m->color.a < 1.0f);
        return r.EffectiveOpacity() > 0.5f && !seeThroughMaterial;
    }

    // Opaque meshes the line from the camera to the head goes through, by path.
    std::string MeshesInTheWay() const {
        const glm::vec3 head = target->Position() + glm::vec3(0.0f, kHeadRise, 0.0f);
        const glm::vec3 from = eye->Position();
        const int samples = int(glm::distance(head, from) / kSampleStep) + 1;
        std::ostringstream found;
        for (MeshRenderer* r : Engine::Get().View<MeshRenderer>()) {
            if (!r->IsActiveAndEnabled() || !Opaque(*r) || Under(r->Owner(), baby) ||
                Under(r->Owner(), eye))
                continue;
            const glm::mat4 toLocal = glm::inverse(r->Owner()->WorldMatrix());
            glm::vec3 before = glm::vec3(toLocal * glm::vec4(from, 1.0f));
            for (int i = 1; i <= samples; ++i) {
                const glm::vec3 world = glm::mix(from, head, float(i) / float(samples));
                const glm::vec3 local = glm::vec3(toLocal * glm::vec4(world, 1.0f));
                if (Inside(r->mesh, local, before)) {
                    found << " " << r->Owner()->Path();
                    break;
                }
                before = local;
            }
        }
        return found.str();
    }

    // Solid colliders on the line whose object is drawn opaque.
    std::string CollidersInTheWay() const {
        const glm::vec3 head = target->Position() + glm::vec3(0.0f, kHeadRise, 0.0f);
        glm::vec3 from = eye->Position();
        std::ostringstream found;
        for (int hits = 0; hits < 32; ++hits) {
            const float left = glm::distance(from, head);
            RaycastHit hit;
            if (left < 1e-3f || !PhysicsWorld::Raycast(from, (head - from) / left, left, &hit))
                break;
            SceneObject* object = hit.collider->Owner();
            const MeshRenderer* r = object->Get<MeshRenderer>();
            if (r && r->IsActiveAndEnabled() && Opaque(*r) && !Under(object, baby))
                found << " " << object->Path();
            from = hit.point + (head - from) / left * 0.005f;
        }
        return found.str();
    }
};

// The sight cone from a head at the origin (radius 0.1) to a camera 10 along +Z (radius 0.5),
// against small boxes (half size 0.1) about it.
TEST(SightCone, WhichBoxesAreInTheWay) {
    struct Case {
        const char* what;
        glm::vec3 center;
        float yaw;  // degrees about the vertical
        glm::vec3 half;
        bool inSight;
    };
    const Case cases[] = {
        {"on the line, half way", {0, 0, 5}, 0, glm::vec3(0.1f), true},
        {"beside the line near the head", {0.3f, 0, 1}, 0, glm::vec3(0.1f), false},
        {"as far beside it near the camera", {0.3f, 0, 9}, 0, glm::vec3(0.1f), true},
        {"just outside the cone near the camera", {0.62f, 0, 9.5f}, 0, glm::vec3(0.1f), false},
        {"behind the head", {0, 0, -0.5f}, 0, glm::vec3(0.1f), false},
        {"behind the camera", {0, 0, 10.7f}, 0, glm::vec3(0.1f), false},
        {"a turned plank across the line", {0.9f, 0, 4}, 45, {0.05f, 0.1f, 1.5f}, true},
        {"the same plank turned along it", {0.9f, 0, 4}, 0, {0.05f, 0.1f, 1.5f}, false},
        {"a wall the line passes over", {0, -0.8f, 6}, 0, {3.0f, 0.3f, 0.1f}, false},
    };
    const glm::vec3 head(0.0f), eye(0.0f, 0.0f, 10.0f);
    for (const Case& c : cases) {
        const WorldShape box =
            MakeBox(c.center, glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)), c.half);
        EXPECT_EQ(OcclusionFader::InSight(box, head, eye, 0.1f, 0.5f), c.inSight) << c.what;
        EXPECT_EQ(OcclusionFader::InSight(box, eye, head, 0.5f, 0.1f), c.inSight)
            << c.what << ", the line taken the other way";
    }
}

TEST_F(CameraSight, NothingOpaqueBetweenTheCameraAndTheBaby) {
    for (const Spot& spot : kSpots)
        for (int heading = 0; heading < 360; heading += 45) {
            StandAndSettle(spot.floor, float(heading));
            const glm::vec3 at = baby->Position();
            ASSERT_LT(glm::distance(glm::vec2(at.x, at.z), spot.floor), 0.3f)
                << spot.where << ": the baby could not stand there";
            EXPECT_EQ(MeshesInTheWay(), "") << spot.where << ", facing " << heading;
            EXPECT_EQ(CollidersInTheWay(), "") << spot.where << ", facing " << heading;
        }
}

// What fades for one view comes back once the baby has walked on: nothing stays see-through
// that is no longer in the way.
TEST_F(CameraSight, FadedMeshesComeBackWhenClear) {
    StandAndSettle({-8.0f, 8.1f}, 180.0f);  // the camera outside, behind the washroom's wall
    const MeshRenderer* wall =
        FindAbsolute("/House/Shell/NorthWall", {Engine::Get().ActiveScene()})->Get<MeshRenderer>();
    EXPECT_LT(wall->EffectiveOpacity(), 0.5f);
    StandAndSettle({0.0f, -4.0f}, 0.0f);
    int stillFaded = 0;
    std::string which;
    for (MeshRenderer* r : Engine::Get().View<MeshRenderer>())
        if (r->fade < 1.0f && !Under(r->Owner(), baby) &&
            Under(r->Owner(), wall->Owner()->Parent()))
            ++stillFaded, which += " " + r->Owner()->Path();
    EXPECT_EQ(wall->EffectiveOpacity(), 1.0f);
    EXPECT_EQ(stillFaded, 0) << which;
}

// A mesh that moves into the sight line after the fader has known it as clear of it (the house
// mostly stands still, so boxes are kept between looks) fades all the same, and comes back once
// it has moved out of the way again.
TEST_F(CameraSight, AMeshMovedIntoTheWayFadesAndComesBack) {
    StandAndSettle({1.5f, -6.6f}, 0.0f);
    ASSERT_EQ(MeshesInTheWay(), "");
    SceneObject* wall = FindAbsolute("/House/Shell/NorthWall", {Engine::Get().ActiveScene()});
    const MeshRenderer* mesh = wall->Get<MeshRenderer>();
    ASSERT_EQ(mesh->EffectiveOpacity(), 1.0f);
    const glm::vec3 home = wall->Position();
    const glm::vec3 head = target->Position() + glm::vec3(0.0f, kHeadRise, 0.0f);
    wall->SetPosition(glm::mix(eye->Position(), head, 0.5f));
    for (int i = 0; i < 60; ++i)
        Engine::Get().RunFrame(kFrame);
    EXPECT_LT(mesh->EffectiveOpacity(), 0.5f);
    EXPECT_EQ(MeshesInTheWay(), "");
    wall->SetPosition(home);
    for (int i = 0; i < 60; ++i)
        Engine::Get().RunFrame(kFrame);
    EXPECT_EQ(mesh->EffectiveOpacity(), 1.0f);
}

}  // namespace
}  // namespace bh::test
