// The window's list of mesh renderers: it follows renderers going live and away, and works out a
// renderer's matrices and bounds again only when its pose changed, including through a parent.
#include "platform/desktop/render_list.h"

#include <memory>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene/assets.h"

namespace bh::test {
namespace {

class RenderListTest : public EngineTest {
  protected:
    // The sphere mesh gives a known bounding radius of 0.5. The renderer belongs to its object, so
    // destroying the owner ends this pointer too.
    MeshRenderer* Mesh(const std::string& name, glm::vec3 at, SceneObject* parent = nullptr) {
        SceneObject* o = Make(name, parent);
        o->SetPosition(at);
        auto* r = o->Add<MeshRenderer>();
        r->mesh = MeshShape::Sphere;
        return r;
    }
    // Shows what the last Refresh() left, in list order; changes to the scene since then are not
    // in it.
    std::vector<const MeshRenderer*> Listed() {
        std::vector<const MeshRenderer*> out;
        for (const RenderList::Entry& e : list.Entries())
            out.push_back(e.renderer);
        return out;
    }
    // Look the entry up again after each Refresh(), which may move it. ADD_FAILURE does not leave
    // the function, so a missing renderer is noted as a failure and the first entry stands in for
    // the result.
    const RenderList::Entry& EntryOf(const MeshRenderer* r) {
        for (const RenderList::Entry& e : list.Entries())
            if (e.renderer == r) return e;
        ADD_FAILURE() << "not listed";
        return list.Entries().front();
    }
    RenderList list;
};

TEST_F(RenderListTest, FollowsRenderersGoingLiveAndAwayInSceneOrder) {
    MeshRenderer* a = Mesh("A", {0, 0, 0});
    MeshRenderer* b = Mesh("B", {1, 0, 0});
    MeshRenderer* c = Mesh("C", {2, 0, 0});
    list.Refresh();
    EXPECT_EQ(Listed(), (std::vector<const MeshRenderer*>{a, b, c}));
    // Two ways of going away are tried together: the renderer itself switched off, and the object
    // that holds it.
    b->SetEnabled(false);
    c->Owner()->SetActive(false);
    list.Refresh();
    EXPECT_EQ(Listed(), (std::vector<const MeshRenderer*>{a}));
    // They come back in the opposite order, c before b, so a list that merely appended newcomers
    // would give a, c, b.
    c->Owner()->SetActive(true);
    b->SetEnabled(true);
    list.Refresh();
    EXPECT_EQ(Listed(), (std::vector<const MeshRenderer*>{a, b, c}));
    Engine::Get().Destroy(a->Owner());
    // Destroy takes effect in the course of a frame, so one has to pass before the list is
    // refreshed.
    Frames(1);
    list.Refresh();
    EXPECT_EQ(Listed(), (std::vector<const MeshRenderer*>{b, c}));
}

TEST_F(RenderListTest, WorksOutPosesOnlyWhenTheyChange) {
    SceneObject* holder = Make("Holder");
    MeshRenderer* inside = Mesh("Inside", {1, 0, 0}, holder);
    MeshRenderer* apart = Mesh("Apart", {0, 0, 5});
    list.Refresh();
    // Recomputed() counts the work of the last Refresh() alone, not a running total: 2 here, 0 on
    // the next call.
    EXPECT_EQ(list.Recomputed(), 2);
    EXPECT_EQ(EntryOf(inside).center, glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(EntryOf(inside).radius, 0.5f);

    list.Refresh();  // nothing moved
    EXPECT_EQ(list.Recomputed(), 0);

    holder->SetPosition({0, 3, 0});  // the child moves with its parent
    list.Refresh();
    // Only the child counts: the holder has no renderer, and the one outside it stayed put.
    EXPECT_EQ(list.Recomputed(), 1);
    EXPECT_EQ(EntryOf(inside).center, glm::vec3(1, 3, 0));
    EXPECT_EQ(EntryOf(apart).center, glm::vec3(0, 0, 5));

    apart->mesh = MeshShape::Plane;  // another shape: other bounds at the same pose
    list.Refresh();
    EXPECT_EQ(list.Recomputed(), 1);
    // Half the diagonal of a plane 10 by 10: the square root of 5 * 5 + 5 * 5.
    EXPECT_NEAR(EntryOf(apart).radius, 7.0711f, 1e-3f);

    MeshRenderer* late = Mesh("Late", {0, 0, -2});  // a renderer going live keeps the others
    list.Refresh();
    EXPECT_EQ(list.Recomputed(), 1);
    EXPECT_EQ(EntryOf(late).center, glm::vec3(0, 0, -2));
}

TEST_F(RenderListTest, PicksUpMaterialChanges) {
    MeshRenderer* r = Mesh("A", {0, 0, 0});
    list.Refresh();
    // Compared by address, so the list must hand out the shared default itself and not an equal
    // copy.
    EXPECT_EQ(EntryOf(r).material, &RenderList::DefaultMaterial());
    auto red = std::make_shared<Material>(Material{"red", glm::vec4(1, 0, 0, 1), "", false});
    auto blue = std::make_shared<Material>(Material{"blue", glm::vec4(0, 0, 1, 1), "", false});
    // The empty first slot is passed over and red is used; once slot 0 holds blue, that one wins.
    r->SetMaterials({nullptr, red});
    list.Refresh();
    EXPECT_EQ(EntryOf(r).material, red.get());
    r->SetMaterial(0, blue);
    list.Refresh();
    EXPECT_EQ(EntryOf(r).material, blue.get());
}

// A renderer made where a destroyed one lived may get its address; it must not inherit the old
// one's material or pose.
TEST_F(RenderListTest, ANewRendererNeverInheritsAnOldOnesEntry) {
    auto red = std::make_shared<Material>(Material{"red", glm::vec4(1, 0, 0, 1), "", false});
    auto blue = std::make_shared<Material>(Material{"blue", glm::vec4(0, 0, 1, 1), "", false});
    // Whether an address is used again is up to the allocator, so many rounds give it many
    // chances.
    for (int round = 0; round < 20; ++round) {
        MeshRenderer* old = Mesh("Old", {1, 0, 0});
        old->SetMaterials({red});
        list.Refresh();
        // No Refresh() follows until the new renderer exists, so the list still holds the old
        // entry when it first meets the new one.
        Engine::Get().Destroy(old->Owner());
        Frames(1);
        MeshRenderer* fresh = Mesh("Fresh", {0, 2, 0});
        fresh->SetMaterials({blue});
        list.Refresh();
        ASSERT_EQ(Listed(), (std::vector<const MeshRenderer*>{fresh}));
        EXPECT_EQ(EntryOf(fresh).material, blue.get());
        EXPECT_EQ(EntryOf(fresh).center, glm::vec3(0, 2, 0));
        Engine::Get().Destroy(fresh->Owner());
        Frames(1);
    }
}

}  // namespace
}  // namespace bh::test
