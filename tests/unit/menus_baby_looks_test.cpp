// The baby a player picks is the baby that plays: for each of the ten, the model on the
// selection screen (and on the main menu) has the same parts, shapes, colours and placement as
// the baby walked through the levels, and the copies in the four cut-scenes wear the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/static_variables.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

constexpr int kBabies = 10;

// What a part of a baby looks like; the placement is left out where a pose may differ.
struct Part {
    int mesh = -1;  // -1: no renderer
    std::vector<std::string> materials;
    std::string placement;
    bool shown = true;
    bool operator==(const Part&) const = default;
};
using Look = std::map<std::string, Part>;  // by path below the baby

std::string Placement(const SceneObject& o) {
    const glm::vec3 p = o.LocalPosition(), s = o.LocalScale();
    const glm::quat q = o.LocalRotation();
    char text[256];
    std::snprintf(text, sizeof text,
                  "at %.4f %.4f %.4f turned %.4f %.4f %.4f %.4f scaled %.4f %.4f %.4f", p.x, p.y,
                  p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z);
    return text;
}

void Collect(const SceneObject& o, const std::string& path, bool withPlacement, Look* look) {
    Part part;
    if (const MeshRenderer* r = o.Get<MeshRenderer>()) {
        part.mesh = int(r->mesh);
        for (const auto& m : r->Materials())
            part.materials.push_back(m ? m->name : "(none)");
    }
    if (withPlacement) part.placement = Placement(o);
    part.shown = o.ActiveSelf();
    (*look)[path] = part;
    for (int i = 0; i < o.ChildCount(); ++i) {
        const SceneObject* child = o.Child(i);
        Collect(*child, path + "/" + child->name, withPlacement, look);
    }
}

// The parts of a baby are its nappy, its figure and its accessory; the playing baby carries
// more (the clothes in its hand, the footsteps, the camera target), which are not its look.
Look LookOf(const SceneObject* baby, bool withPlacement) {
    Look look;
    if (!baby) return look;
    for (const char* part : {"Diaper", "Figure", "Accessory"})
        if (const SceneObject* o = baby->FindChild(part)) Collect(*o, part, withPlacement, &look);
    return look;
}

std::string Differences(const Look& a, const Look& b) {
    std::string out;
    std::set<std::string> paths;
    for (const auto& [path, part] : a)
        paths.insert(path);
    for (const auto& [path, part] : b)
        paths.insert(path);
    for (const std::string& path : paths) {
        auto x = a.find(path), y = b.find(path);
        if (x == a.end() || y == b.end())
            out += "  " + path + (x == a.end() ? " only in the second\n" : " only in the first\n");
        else if (!(x->second == y->second))
            out += "  " + path + " differs\n";
    }
    return out;
}

int RendererCount(const Look& look) {
    int count = 0;
    for (const auto& [path, part] : look)
        count += part.mesh >= 0 ? 1 : 0;
    return count;
}

class BabyLooksTest : public ::testing::Test {
  protected:
    ShippedScene shipped;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(shipped.Open("baby_looks")); }
    void TearDown() override { shipped.Close(); }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(Engine::Get().LoadSceneNow(scene, &error)) << error;
    }
    static SceneObject* At(const std::string& path) { return ShippedScene::At(path); }
    // The figure on a menu's turntable.
    static SceneObject* MenuBaby(int i) {
        const std::string n = std::to_string(i);
        return At("/Babies/Baby" + n + "/Turntable/Kid" + n);
    }
};

TEST_F(BabyLooksTest, EachBabyLooksTheSameFromSelectionToLevelToCutScenes) {
    std::vector<Look> shown(kBabies), shownUnposed(kBabies);
    ASSERT_NO_FATAL_FAILURE(Load("CharachterSelection"));
    for (int i = 0; i < kBabies; ++i) {
        ASSERT_NE(MenuBaby(i), nullptr) << "selection baby " << i;
        shown[std::size_t(i)] = LookOf(MenuBaby(i), true);
        shownUnposed[std::size_t(i)] = LookOf(MenuBaby(i), false);
        EXPECT_GE(RendererCount(shown[std::size_t(i)]), 15) << "selection baby " << i;
    }
    // Ten babies, ten looks: a row of copies of one baby would pass the rest of this test.
    for (int i = 0; i < kBabies; ++i)
        for (int j = i + 1; j < kBabies; ++j)
            EXPECT_FALSE(shown[std::size_t(i)] == shown[std::size_t(j)])
                << "babies " << i << " and " << j << " look alike";

    ASSERT_NO_FATAL_FAILURE(Load("GamePlay"));
    for (int i = 0; i < kBabies; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Differences(shown[std::size_t(i)], LookOf(At("/Babies/Baby" + n), true)), "")
            << "baby " << i << ": the selection screen and the level";
        for (const char* cutScene :
             {"ToiletAnimation", "HandWashAnimation", "ClothWashAnimation", "BathAnimation"})
            EXPECT_EQ(
                Differences(
                    shownUnposed[std::size_t(i)],
                    LookOf(At(std::string("/CutScenes/") + cutScene + "/Kids/Kid" + n), false)),
                "")
                << "baby " << i << ": the selection screen and the " << cutScene << " cut-scene";
    }
}

TEST_F(BabyLooksTest, TheMainMenuShowsThePlayingBabies) {
    ASSERT_NO_FATAL_FAILURE(Load("MainMenu"));
    std::map<int, Look> menu;
    for (int i = 0; i < kBabies; ++i)
        if (SceneObject* baby = MenuBaby(i)) menu[i] = LookOf(baby, true);
    EXPECT_FALSE(menu.empty()) << "no babies on the main menu";
    ASSERT_NO_FATAL_FAILURE(Load("GamePlay"));
    for (const auto& [i, look] : menu)
        EXPECT_EQ(Differences(look, LookOf(At("/Babies/Baby" + std::to_string(i)), true)), "")
            << "baby " << i << ": the main menu and the level";
}

}  // namespace
}  // namespace bh::test
