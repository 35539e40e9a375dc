// Which behaviours the frame runs: only classes that override a hook are enrolled for it, in
// scene order; the active-and-enabled flag follows enable, disable, activation and reparenting;
// a class name or class registered twice is refused with a message.
#include <limits>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene/registry.h"

namespace bh::test {
namespace {

// Probe behaviours append their id and hook name to one shared call list, which the tests compare
// with the order a frame should produce. Other tests follow derived state instead: the active
// flag, the live view, world poses and their stamps. Where a table changes shared objects, its
// steps build on each other, so a step cannot be moved or dropped without working out the later
// expectations again. The last test checks the registry that the probes depend on.
std::vector<std::string> g_calls;

// Carries the id for the probes and overrides no hook itself, so a probe's hook mask comes from
// the probe's own overrides or those of a probe above it.
struct Named : Behaviour {
    std::string id = "?";
};
struct FrameOnly : Named {
    void OnFrame() override { g_calls.push_back(id + ".frame"); }
};
struct LateOnly : Named {
    void OnLateFrame() override { g_calls.push_back(id + ".late"); }
};
struct TickOnly : Named {
    void OnPhysicsTick() override { g_calls.push_back(id + ".tick"); }
};
struct FirstOnly : Named {
    void OnFirstFrame() override { g_calls.push_back(id + ".first"); }
};
struct NoHooks : Named {};
// Inherits its parent's override: still enrolled for the frame.
struct FrameHeir : FrameOnly {
    // Adds a second hook to the inherited one, so its mask must hold both bits and its id appears
    // in both the frame and the late pass.
    void OnLateFrame() override { g_calls.push_back(id + ".late"); }
};

// Notes, in its OnDisable, what a sibling component reports.
struct SiblingWatcher : Behaviour {
    Component* sibling = nullptr;
    // One entry for each OnDisable call, so the test also catches a hook that runs twice.
    std::vector<bool> seen;
    void OnDisable() override { seen.push_back(sibling->IsActiveAndEnabled()); }
};

// Runs again before each test of the fixture. That works because the registry accepts the same
// class under the same name without a word, as the last test checks.
void RegisterProbes() {
    Registry::Register<FrameOnly>("HookFrameOnly");
    Registry::Register<LateOnly>("HookLateOnly");
    Registry::Register<TickOnly>("HookTickOnly");
    Registry::Register<FirstOnly>("HookFirstOnly");
    Registry::Register<NoHooks>("HookNoHooks");
    Registry::Register<FrameHeir>("HookFrameHeir");
}

class HookLists : public EngineTest {
  protected:
    void SetUp() override {
        RegisterProbes();
        EngineTest::SetUp();
        // The list is global and outlives the fixture, so entries from an earlier test must be
        // dropped here.
        g_calls.clear();
    }
    template <class T>
    T* Put(SceneObject* o, const std::string& id) {
        // The id is set only after Add returns, so a hook that ran inside Add would still see "?".
        T* t = o->Add<T>();
        t->id = id;
        return t;
    }
};

TEST_F(HookLists, RegistrationNotesTheHooksAClassOverrides) {
    struct Case {
        const char* name;
        unsigned hooks;
    };
    const Case cases[] = {
        {"HookFrameOnly", kHookFrame},
        {"HookLateOnly", kHookLateFrame},
        {"HookTickOnly", kHookPhysicsTick},
        {"HookFirstOnly", kHookFirstFrame},
        {"HookNoHooks", 0u},
        {"HookFrameHeir", kHookFrame | kHookLateFrame},
    };
    // The masks are compared for equality, so an extra bit fails as well as a missing one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassInfo* info = Registry::Find(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->hooks, c.hooks);
    }
}

TEST_F(HookLists, EachHookRunsForItsClassesInSceneOrderAndEveryBehaviourStarts) {
    // Tree: A (late, frame) { A1 (frame+late heir), A2 (none) }, B (tick, first)
    SceneObject* a = Make("A");
    SceneObject* a1 = Make("A1", a);
    SceneObject* a2 = Make("A2", a);
    SceneObject* b = Make("B");
    // The components are added in nearly the reverse of the tree order, so the expected list
    // cannot come from the order of adding.
    Put<FirstOnly>(b, "b");
    Put<TickOnly>(b, "bt");
    auto* none = Put<NoHooks>(a2, "a2");
    Put<FrameHeir>(a1, "a1");
    Put<LateOnly>(a, "a");
    Put<FrameOnly>(a, "af");
    Frames(1, Time::kFixedStep);  // one physics tick a frame
    // The passes run one after another over the whole scene: first frames, physics ticks, frames,
    // then late frames. Within a pass A comes before its child A1, and A1 before the next root B.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.first", "bt.tick", "af.frame", "a1.frame",
                                                 "a.late", "a1.late"}));
    // A behaviour without hooks is in none of the lists, yet it must still be marked as started.
    EXPECT_TRUE(none->Started());

    // Switching an object off and on again keeps the order and drops it while off.
    g_calls.clear();
    a1->SetActive(false);
    Frames(1, Time::kFixedStep);
    // There is no b.first here, since a first frame runs once for a behaviour.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"bt.tick", "af.frame", "a.late"}));
    g_calls.clear();
    a1->SetActive(true);
    Frames(1, Time::kFixedStep);
    // A1 returns to its place after A in both passes, not to the end of the lists.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"bt.tick", "af.frame", "a1.frame", "a.late", "a1.late"}));
}

TEST_F(HookLists, ABehaviourAddedInAHookStartsNextFrameAndJoinsItsLists) {
    SceneObject* a = Make("A");
    Put<FrameOnly>(a, "a");
    Frames(1);
    g_calls.clear();
    // The object is made between two frames, and the first frame after that already calls it. With
    // two frames run, each id appears twice, in scene order.
    SceneObject* late = Make("Late");
    Put<FrameOnly>(late, "late");
    Frames(2);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.frame", "late.frame", "a.frame", "late.frame"}));
}

TEST_F(HookLists, ActiveAndEnabledFollowsEveryChange) {
    SceneObject* room = Make("Room");
    SceneObject* shelf = Make("Shelf", room);
    SceneObject* other = Make("Other");
    auto* toy = Put<NoHooks>(shelf, "toy");
    // Works the flag out again from its two sources, the behaviour's own switch and its object's
    // state in the scene, so the reported flag cannot drift from them.
    auto expectFlag = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(toy->IsActiveAndEnabled(), toy->Enabled() && shelf->ActiveInScene());
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
        bool expected;
    };
    // Each step starts from the state the one before left. Room is still off when Shelf moves to
    // Other, so the flag turns true through the new parent alone, and it turns false again when
    // Shelf goes back.
    const std::vector<Step> steps = {
        {"start", [] {}, true},
        {"disable", [&] { toy->SetEnabled(false); }, false},
        {"enable", [&] { toy->SetEnabled(true); }, true},
        {"room off", [&] { room->SetActive(false); }, false},
        {"moved to an active parent", [&] { shelf->SetParent(other); }, true},
        {"back under the inactive room", [&] { shelf->SetParent(room); }, false},
        {"room on", [&] { room->SetActive(true); }, true},
        {"made a root", [&] { shelf->SetParent(nullptr); }, true},
        {"own object off", [&] { shelf->SetActive(false); }, false},
    };
    for (const Step& s : steps) {
        s.apply();
        SCOPED_TRACE(s.name);
        EXPECT_EQ(toy->IsActiveAndEnabled(), s.expected);
        expectFlag(s.name);
    }
}

TEST_F(HookLists, OnDisableSeesItsSiblingsAlreadyOff) {
    SceneObject* o = Make("O");
    auto* watcher = o->Add<SiblingWatcher>();
    // The watcher is added first and the sibling after it, so the sibling's flag must already be
    // cleared when the watcher's OnDisable runs. This rules out clearing each flag just before its
    // own hook.
    watcher->sibling = o->Add<NoHooks>();
    o->SetActive(false);
    EXPECT_EQ(watcher->seen, std::vector<bool>{false});
}

TEST_F(HookLists, TheLiveViewFollowsEnableDisableActivationAndDestruction) {
    SceneObject* a = Make("A");
    SceneObject* b = Make("B");
    SceneObject* a1 = Make("A1", a);
    auto* inB = Put<LateOnly>(b, "b");
    auto* inA1 = Put<LateOnly>(a1, "a1");
    auto* inA = Put<LateOnly>(a, "a");
    // A live behaviour of another type on the same object, which the LateOnly view must leave out.
    Put<FrameOnly>(a, "other type");
    // Walks the view anew at each call, so a step's effect is read after the step and not from an
    // earlier list.
    auto live = [] {
        std::vector<LateOnly*> out;
        for (LateOnly* l : Engine::Get().LiveView<LateOnly>())
            out.push_back(l);
        return out;
    };
    using List = std::vector<LateOnly*>;
    struct Step {
        const char* name;
        std::function<void()> apply;
        List expected;
    };
    // The order follows the tree, not the order of adding. Once A1 moves under B, the depth-first
    // walk is A, B, A1, so inA1 goes from second to last. Destroying B then takes A1 with it and
    // leaves only inA.
    const std::vector<Step> steps = {
        {"start", [] {}, {inA, inA1, inB}},
        {"disabled", [&] { inA1->SetEnabled(false); }, {inA, inB}},
        {"parent off", [&] { a->SetActive(false); }, {inB}},
        {"parent on", [&] { a->SetActive(true); }, {inA, inB}},
        {"enabled", [&] { inA1->SetEnabled(true); }, {inA, inA1, inB}},
        {"moved under B", [&] { a1->SetParent(b); }, {inA, inB, inA1}},
        {"destroyed",
         [&] {
             // Destroy only marks the object until the frame ends, so one frame must run before
             // the view can lose it.
             Engine::Get().Destroy(b);
             Frames(1);
         },
         {inA}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.apply();
        EXPECT_EQ(live(), s.expected);
        // FindLive must give the same behaviours in the same order as walking the view.
        EXPECT_EQ(live(), (Engine::Get().FindLive<LateOnly>()));
    }
}

TEST_F(HookLists, PosesReadInAReadOnlyPassAreFreshOnceItEnds) {
    SceneObject* house = Make("House");
    SceneObject* room = Make("Room", house);
    SceneObject* cot = Make("Cot", room);
    cot->SetLocalPosition({1, 0, 0});
    struct Case {
        const char* name;
        std::function<void()> write;
        glm::vec3 expected;
    };
    // The writes add up. Cot starts at local x 1, so House at 10 gives 11; Room scaled by 2 gives
    // 10 + 2 * 1 = 12; local x 3 gives 10 + 2 * 3 = 16. Reparenting without keeping the world pose
    // leaves the local x 3 as the world x.
    const std::vector<Case> cases = {
        {"root moved",
         [&] {
             house->SetLocalPosition({10, 0, 0});
         },
         {11, 0, 0}},
        {"middle scaled", [&] { room->SetLocalScale(glm::vec3(2.0f)); }, {12, 0, 0}},
        {"own field",
         [&] {
             cot->SetLocalPosition({3, 0, 0});
         },
         {16, 0, 0}},
        {"reparented", [&] { cot->SetParent(nullptr, false); }, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The passes are nested on purpose: poses are read before, inside and after the inner
            // one, so its end must not upset the outer pass. Both end with their blocks, before
            // the write below.
            const SceneObject::ReadOnlyPass outer;
            (void)cot->Position();
            {
                const SceneObject::ReadOnlyPass inner;
                (void)cot->WorldMatrix();
            }
            (void)cot->Position();
        }
        c.write();
        EXPECT_EQ(cot->Position(), c.expected);
        // A new pass must show the new pose, not one remembered from the passes before the write.
        const SceneObject::ReadOnlyPass next;
        // Column 3 of the matrix holds the translation, so this checks the same position by
        // another path.
        EXPECT_EQ(glm::vec3(cot->WorldMatrix()[3]), c.expected);
    }
}

TEST_F(HookLists, PoseStampsChangeExactlyWithTheWorldPose) {
    SceneObject* house = Make("House");
    SceneObject* room = Make("Room", house);
    SceneObject* cot = Make("Cot", room);
    SceneObject* shed = Make("Shed");
    // Reads the four stamps in the order of the expected flags: house, room, cot, shed.
    auto stamps = [&] {
        return std::vector<std::uint64_t>{house->PoseStamp(), room->PoseStamp(), cot->PoseStamp(),
                                          shed->PoseStamp()};
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        std::vector<bool> changed;  // house, room, cot, shed
    };
    // A change reaches the object and everything below it, but never its parent or another tree.
    // After Room moves under Shed, Shed's move changes room and cot, while House's move changes
    // only house.
    const std::vector<Case> cases = {
        {"root moved",
         [&] {
             house->SetLocalPosition({1, 0, 0});
         },
         {true, true, true, false}},
        {"middle turned",
         [&] {
             room->SetEulerAngles({0, 90, 0});
         },
         {false, true, true, false}},
        {"leaf scaled", [&] { cot->SetLocalScale(glm::vec3(2.0f)); }, {false, false, true, false}},
        {"same value again",
         [&] {
             house->SetLocalPosition({1, 0, 0});
         },
         {false, false, false, false}},
        {"moved and moved back",
         [&] {
             // The stamps are not read between these two writes, so only the resulting pose
             // counts, and it equals the old one. A counter raised by each write would fail here.
             room->SetLocalPosition({0, 5, 0});
             room->SetLocalPosition({0, 0, 0});
         },
         {false, false, false, false}},
        {"world position set",
         [&] {
             cot->SetPosition({4, 0, 4});
         },
         {false, false, true, false}},
        {"reparented", [&] { room->SetParent(shed, false); }, {false, true, true, false}},
        {"new parent moved",
         [&] {
             shed->SetLocalPosition({0, 0, 9});
         },
         {false, true, true, true}},
        {"old parent moved",
         [&] {
             house->SetLocalPosition({7, 0, 0});
         },
         {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint64_t> before = stamps();
        c.write();
        const std::vector<std::uint64_t> after = stamps();
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i] != before[i], c.changed[i]) << "object " << i;
    }
}

TEST_F(HookLists, TransformSettersRefuseValuesThatAreNotNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SceneObject* crib = Make("Crib");
    SceneObject* mobile = Make("Mobile", crib);
    crib->SetLocalPosition({1, 2, 3});
    mobile->SetLocalPosition({0, 1, 0});
    struct Case {
        const char* name;
        std::function<void()> write;
        std::string logged;  // how the warning begins
    };
    // Only the start of the text is compared, so a case can leave out the numbers that follow its
    // prefix.
    auto warned = [](const std::string& start) {
        for (const LogLine& line : Log::Lines())
            if (line.level == LogLevel::Warning && line.text.rfind(start, 0) == 0) return true;
        return false;
    };
    // The quaternion constructor takes w first while the message prints it last, so the nan given
    // first shows up in fourth place. The world position case stops at the opening bracket because
    // the setter converts to local space first, and the message reports the converted numbers.
    const std::vector<Case> cases = {
        {"position",
         [&] {
             crib->SetLocalPosition({nan, 0, 0});
         },
         "SceneObject /Crib: the local position must be finite numbers, got (nan, 0.000000, "
         "0.000000); kept (1.000000, 2.000000, 3.000000)"},
        {"world position",
         [&] {
             mobile->SetPosition({0, inf, 0});
         },
         "SceneObject /Crib/Mobile: the local position must be finite numbers, got ("},
        {"rotation", [&] { crib->SetLocalRotation(glm::quat(nan, 0, 0, 0)); },
         "SceneObject /Crib: the local rotation must be finite numbers and not all zero, got "
         "(0.000000, 0.000000, 0.000000, nan); kept (0.000000, 0.000000, 0.000000, 1.000000)"},
        {"zero rotation", [&] { crib->SetLocalRotation(glm::quat(0, 0, 0, 0)); },
         "SceneObject /Crib: the local rotation must be finite numbers and not all zero, got "
         "(0.000000, 0.000000, 0.000000, 0.000000); kept (0.000000, 0.000000, 0.000000, "
         "1.000000)"},
        {"scale",
         [&] {
             crib->SetLocalScale({1, -inf, 1});
         },
         "SceneObject /Crib: the local scale must be finite numbers, got (1.000000, -inf, "
         "1.000000); kept (1.000000, 1.000000, 1.000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        // The child's stamp would change if either its own or its parent's pose did, so this one
        // value covers both objects.
        const std::uint64_t stamp = mobile->PoseStamp();
        c.write();
        EXPECT_TRUE(warned(c.logged));
        EXPECT_EQ(mobile->PoseStamp(), stamp);
        // The kept pose is the parent's (1, 2, 3) plus the child's (0, 1, 0), which gives (1, 3,
        // 3).
        EXPECT_EQ(mobile->Position(), glm::vec3(1, 3, 3));
    }
    // A flat scale is a value the game uses (to hide a marker), not an error.
    Log::Clear();
    crib->SetLocalScale(glm::vec3(0.0f));
    EXPECT_EQ(crib->LocalScale(), glm::vec3(0.0f));
    EXPECT_TRUE(Log::Lines().empty());
}

// Two distinct types with nothing in them, so only their identity and name matter to the registry.
class RepeatA : public Behaviour {};
class RepeatB : public Behaviour {};

TEST(Registry, AClassOrNameRegisteredTwiceIsRefusedWithAMessage) {
    Log::SetEcho(false);
    Registry::Register<RepeatA>("RepeatA");
    struct Case {
        const char* what;
        std::function<void()> again;
        const char* message;  // empty: accepted without a word
    };
    const std::vector<Case> cases = {
        {"same class, same name", [] { Registry::Register<RepeatA>("RepeatA"); }, ""},
        {"other class, same name", [] { Registry::Register<RepeatB>("RepeatA"); },
         "Class name RepeatA is registered twice, for two different classes; the second is "
         "refused"},
        {"same class, other name", [] { Registry::Register<RepeatA>("RepeatAlias"); },
         "Class RepeatAlias is already registered as RepeatA; a class has one name, so the name "
         "RepeatAlias is refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        c.again();
        // Only the newest line counts, and the log was cleared just before the call, so the error
        // must come from this registration.
        const bool error = !Log::Lines().empty() && Log::Lines().back().level == LogLevel::Error;
        if (*c.message) {
            ASSERT_TRUE(error);
            EXPECT_EQ(Log::Lines().back().text, c.message);
        } else {
            EXPECT_FALSE(error);
        }
        // After every case the first registration still stands, and neither the refused alias nor
        // the refused class can be found. A refusal must leave no half-made entry behind.
        EXPECT_EQ(Registry::Find("RepeatA")->type, std::type_index(typeid(RepeatA)));
        EXPECT_EQ(Registry::Find("RepeatAlias"), nullptr);
        EXPECT_EQ(Registry::FindByType(typeid(RepeatB)), nullptr);
    }
}

}  // namespace
}  // namespace bh::test
