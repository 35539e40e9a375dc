// The object model and the frame: hook order, activation, scene loads, destruction, finds.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene/registry.h"

namespace bh::test {
namespace {

// Tracer behaviours write each hook they receive into one shared trace, and the tests compare it
// with the expected sequence after running frames or changing the scene. Together they fix the
// life of a behaviour: create and enable, one first frame, frame and late frame, then disable and
// destroy. The remaining tests cover failing hooks, finds, reparenting and objects kept across a
// scene switch. The trace is global, so it is cleared for each test and again wherever setup
// entries would get in the way.
std::vector<std::string> g_trace;

class Tracer : public Behaviour {
  public:
    std::string id = "?";
    void OnCreate() override { g_trace.push_back(id + ".create"); }
    void OnEnable() override { g_trace.push_back(id + ".enable"); }
    void OnDisable() override { g_trace.push_back(id + ".disable"); }
    void OnFirstFrame() override { g_trace.push_back(id + ".first"); }
    void OnFrame() override { g_trace.push_back(id + ".frame"); }
    void OnLateFrame() override { g_trace.push_back(id + ".late"); }
    void OnDestroy() override { g_trace.push_back(id + ".destroy"); }
};

// Activates another object during its own frame.
class Activator : public Behaviour {
  public:
    SceneObject* other = nullptr;
    void OnFrame() override {
        // The check makes this act once; later frames find the object already active and leave it
        // alone.
        if (other && !other->ActiveSelf()) other->SetActive(true);
    }
};

// Throws on every frame, so a test can show that the engine catches the exception and goes on.
class Thrower : public Behaviour {
  public:
    void OnFrame() override { throw std::runtime_error("boom"); }
};

class EngineHooks : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace.clear();
    }
    // On an active object OnCreate and OnEnable run inside Add, before the id is set, and are
    // traced as "?.create" and "?.enable". Tests that compare the whole trace therefore clear it
    // after this call, unless the object was inactive.
    Tracer* Trace(SceneObject* o, const std::string& id) {
        auto* t = o->Add<Tracer>();
        t->id = id;
        return t;
    }
};

TEST_F(EngineHooks, FirstFrameComesBeforeFrameAndLateFrame) {
    SceneObject* a = Make("A");
    Trace(a, "a");
    g_trace.clear();
    Frames(2);
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"a.first", "a.frame", "a.late", "a.frame", "a.late"}));
}

TEST_F(EngineHooks, HooksRunInSceneOrderDepthFirst) {
    SceneObject* a = Make("A");
    SceneObject* a1 = Make("A1", a);
    SceneObject* b = Make("B");
    // Added in the reverse of the expected order, so only the tree can explain the result.
    Trace(b, "b");
    Trace(a1, "a1");
    Trace(a, "a");
    g_trace.clear();
    Frames(1);
    // The first frames of all objects come before any ordinary frame, so the first three entries
    // are enough.
    std::vector<std::string> firsts(g_trace.begin(), g_trace.begin() + 3);
    EXPECT_EQ(firsts, (std::vector<std::string>{"a.first", "a1.first", "b.first"}));
}

TEST_F(EngineHooks, InactiveObjectCreatesOnActivationThenEnables) {
    SceneObject* parent = Make("P");
    parent->SetActive(false);
    SceneObject* child = Make("C", parent);
    Trace(child, "c");
    Frames(1);
    // Neither adding the behaviour under an inactive parent nor running a frame may create it.
    EXPECT_TRUE(g_trace.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.create", "c.enable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    // Switching off and on again adds a disable and an enable but no second create.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));
}

TEST_F(EngineHooks, ObjectActivatedDuringFrameStartsBeforeItsFirstFrameTick) {
    SceneObject* late = Make("Late");
    late->SetActive(false);
    // Late is inactive, so adding the tracer records nothing and the trace needs no clearing here.
    Trace(late, "late");
    Make("Switch")->Add<Activator>()->other = late;
    Frames(1);
    // Activated during OnFrame of this frame: created and enabled, but its first frame waits.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.create", "late.enable"}));
    g_trace.clear();
    Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.first", "late.frame", "late.late"}));
}

TEST_F(EngineHooks, DestroyTakesEffectAtEndOfFrameAndNullsReferences) {
    SceneObject* a = Make("A");
    Trace(a, "a");
    Ref<SceneObject> ref = a;
    Frames(1);
    g_trace.clear();
    Engine::Get().Destroy(a);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    // The doomed object still gets its whole last frame, and is disabled before it is destroyed.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.frame", "a.late", "a.disable", "a.destroy"}));
    // Using a Ref whose object is gone throws instead of touching freed memory.
    EXPECT_THROW(ref->SetActive(true), NullReference);
}

TEST_F(EngineHooks, FailingHookIsLoggedAndOthersStillRun) {
    // The failing object comes before B in scene order, so b.frame in the trace proves that the
    // pass went on after the exception.
    SceneObject* a = Make("A");
    a->Add<Thrower>();
    Trace(Make("B"), "b");
    Frames(1);
    EXPECT_TRUE(std::find(g_trace.begin(), g_trace.end(), "b.frame") != g_trace.end());
    bool logged = false;
    for (auto& line : Log::Lines())
        if (line.level == LogLevel::Error && line.text.find("boom") != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(EngineHooks, FindByTagAndNameSeeOnlyActiveObjects) {
    SceneObject* a = Make("Box");
    a->tag = "Target";
    SceneObject* b = Make("Inner", Make("Outer"));
    b->tag = "Target";
    // Both objects carry the tag, and Box wins as the earlier one in the scene. Once it is off,
    // the search goes on to Inner.
    EXPECT_EQ(Engine::Get().FindWithTag("Target"), a);
    a->SetActive(false);
    EXPECT_EQ(Engine::Get().FindWithTag("Target"), b);
    EXPECT_EQ(Engine::Get().Find("Outer/Inner"), b);
    EXPECT_EQ(Engine::Get().Find("Box"), nullptr);
    EXPECT_EQ(Engine::Get().FindAllWithTag("Target").size(), 1u);
}

TEST_F(EngineHooks, ReparentKeepsWorldPose) {
    SceneObject* parent = Make("P");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    SceneObject* child = Make("C");
    child->SetLocalPosition({1, 2, 3});
    // By default SetParent keeps the world pose and rewrites the local one. Here the offset from
    // the parent is (-9, 2, 3), which under a yaw of 90 becomes local (-3, 2, -9).
    child->SetParent(parent);
    glm::vec3 p = child->Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    // Yaw 90 turns +Z toward +X.
    glm::vec3 f = parent->Forward();
    EXPECT_NEAR(f.x, 1, 1e-4);
    EXPECT_NEAR(f.z, 0, 1e-4);
}

TEST_F(EngineHooks, KeptObjectsSurviveSceneSwitch) {
    SceneObject* keep = Make("Keep");
    Trace(keep, "keep");
    Trace(Make("Gone"), "gone");
    Engine::Get().KeepAcrossLoads(keep);
    Ref<SceneObject> keptRef = keep;
    g_trace.clear();
    Engine::Get().StartEmptyScene("Next");
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(keep->ActiveInScene());
    // The switch destroys Gone at once, with no frame run, and Keep gets no hook at all, not even
    // a disable and enable pair.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"gone.disable", "gone.destroy"}));
}

}  // namespace
}  // namespace bh::test
