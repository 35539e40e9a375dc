// The engine context owns the engine's parts: a fresh one starts from nothing another left
// behind, the one before comes back whole when it ends, the wiring the class registrations do
// reaches every context whenever it was made, and ending a context with a live scene in it frees
// the scene while the parts its components reach still stand.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/log.h"
#include "platform/ui/ui_system.h"

namespace bh::test {
namespace {

TEST(EngineContextTest, AFreshContextSeesNothingTheOneBeforeLeftAndGivesItBack) {
    Log::SetEcho(false);
    EngineContext outer;
    EngineContext::Scope useOuter(outer);
    UiSystem::Get().SetScreenSize(640, 480);
    Engine::Get().StartEmptyScene("Outer")->CreateRoot("Left behind");
    Engine* outerEngine = &Engine::Get();
    {
        EngineContext inner;
        EngineContext::Scope useInner(inner);
        EXPECT_NE(&Engine::Get(), outerEngine);
        EXPECT_EQ(&Engine::Get(), &inner.engine());
        EXPECT_EQ(UiSystem::Get().ScreenSize(), glm::vec2(1280.0f, 720.0f));
        EXPECT_EQ(Engine::Get().Find("Left behind"), nullptr);
        EXPECT_FALSE(PersistentStore::Main().IsOpen());
        UiSystem::Get().SetScreenSize(320, 200);
    }
    EXPECT_EQ(&Engine::Get(), outerEngine);
    EXPECT_EQ(UiSystem::Get().ScreenSize(), glm::vec2(640.0f, 480.0f));
    EXPECT_NE(Engine::Get().Find("Left behind"), nullptr);
}

int g_wiringRuns = 0;

TEST(EngineContextTest, WiringReachesContextsMadeBeforeAndAfterIt) {
    EngineContext before;  // made before the wiring, not current when it is added
    EngineContext current;
    EngineContext::Scope useCurrent(current);
    const int start = g_wiringRuns;
    EngineContext::Wire([] { ++g_wiringRuns; });
    EXPECT_EQ(g_wiringRuns, start + 1) << "the current context is wired at once";
    {
        EngineContext after;
        EXPECT_EQ(g_wiringRuns, start + 2) << "a context made later is wired as it is made";
        EngineContext::Scope useAfter(after);
        EXPECT_EQ(g_wiringRuns, start + 2) << "and only once";
    }
    {
        EngineContext::Scope useBefore(before);
        EXPECT_EQ(g_wiringRuns, start + 3) << "an older context catches up when it is current";
    }
    EngineContext::Scope again(before);
    EXPECT_EQ(g_wiringRuns, start + 3);
}

TEST(EngineContextTest, EndingAContextFreesItsLiveSceneBeforeThePartsItUses) {
    Log::SetEcho(false);
    RegisterPhysics();
    {
        EngineContext doomed;
        EngineContext::Scope use(doomed);
        Scene* scene = Engine::Get().StartEmptyScene("Doomed");
        for (int i = 0; i < 3; ++i)
            scene->CreateRoot("Box" + std::to_string(i))->Add<BoxCollider>();
        Engine::Get().RunFrame(1.0 / 60.0);
        EXPECT_EQ(PhysicsWorld::Get().Colliders().size(), 3u);
        // No Reset: the context's end must free the scene while the physics world still stands.
    }
    EngineContext next;
    EngineContext::Scope use(next);
    EXPECT_TRUE(PhysicsWorld::Get().Colliders().empty());
    Engine::Get().StartEmptyScene("Next");
    Engine::Get().RunFrame(1.0 / 60.0);
}

TEST(EngineContextTest, TheBackendIsHeadlessUntilOneIsSet) {
    EngineContext context;
    EngineContext::Scope use(context);
    EXPECT_NE(dynamic_cast<HeadlessBackend*>(&Backend::Current()), nullptr);
    context.SetBackend(nullptr);
    EXPECT_NE(dynamic_cast<HeadlessBackend*>(&Backend::Current()), nullptr);
}

}  // namespace
}  // namespace bh::test
