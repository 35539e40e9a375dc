// The small props: the objective markers, the guidance arrow, the level-dependent objects, the
// cut-scene baby models and clothes, the baby-room hider, fixed opacity and animation actions.
#include <string>
#include <vector>

#include "core/core_classes.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_image.h"
#include "tasks/activator.h"
#include "tasks/animmation_event_handler.h"
#include "tasks/baby_bed_room_object_dis_appear.h"
#include "tasks/clothe_change_animation_kids.h"
#include "tasks/extensions.h"
#include "tasks/look_at.h"
#include "tasks/object_disappear.h"
#include "tasks/opacity_change.h"
#include "tasks/task_classes.h"
#include "tasks/toilet_animation_control.h"

namespace bh {

// Counts the calls an action makes.
class PropsActionProbe : public Behaviour {
  public:
    // Holds the argument of each call in the order made, so a test can check order and repeats as
    // well as the count: {0, 1, 0, 1} means that both actions ran twice, in turn.
    std::vector<int> runs;
    void Run(int action) { runs.push_back(action); }
    // Publishes Run by name, because an EventBinding reaches it through the text
    // "PropsActionProbe.Run" and not through a C++ pointer.
    static void Bind(ClassBinder<PropsActionProbe>& b) {
        b.Operation("Run", &PropsActionProbe::Run);
    }
};

namespace test {
namespace {

using SV = StaticVariables;

// Makes an asset in memory with nothing but its name set. Tests tell such assets apart by shared
// pointer, so two calls with the same name still give different assets.
template <class A>
std::shared_ptr<A> Named(const char* name) {
    auto asset = std::make_shared<A>();
    asset->name = name;
    return asset;
}

// Gives each test an empty scene holding only a tagged GameController. Tests build their objects
// first, then call FirstFrame to set the level, and only then change other static values or step
// further frames.
class TasksProps : public EngineTest {
  protected:
    GameController* controller = nullptr;

    void SetUp() override {
        RegisterCoreClasses();
        RegisterTaskClasses();
        // SetUp runs many times in one process, while the class registry outlives a single test,
        // so the probe is registered only when it is not there yet.
        if (!Registry::Find("PropsActionProbe"))
            Registry::Register<PropsActionProbe>("PropsActionProbe");
        EngineTest::SetUp();
        // The static variables are shared by the whole process; without this a ParkingCounter or
        // AnimOver left by an earlier test would decide the outcome of the next.
        SV::RestoreStartValues();
        SceneObject* holder = Make("GameController");
        holder->tag = "GameController";
        controller = holder->Add<GameController>();
        // One entry for each of the ten levels, at index level - 1: level 1 uses TargetTime[0].
        // The time left is well above zero, so nothing counts as run out until a test sets it to
        // 0.
        controller->TargetTime.assign(10, 60.0f);
    }
    void TearDown() override {
        EngineTest::TearDown();
        SV::RestoreStartValues();
    }
    // The controller's first frame resets the record, so the level is set after it.
    void FirstFrame(int level) {
        // Set before the frame too, so that components which read the level in their very first
        // frame already see the right one.
        SV::levelId = level;
        Frames(1);
        SV::levelId = level;
    }
    SceneObject* Tagged(const std::string& name, const std::string& tag) {
        SceneObject* o = Make(name);
        o->tag = tag;
        return o;
    }
};

TEST_F(TasksProps, ActivatorShowsTheMarkerOfThePendingStep) {
    SceneObject* markers = Make("Markers");
    for (int n = 0; n < 3; ++n)
        Make("Marker" + std::to_string(n), markers);
    auto* activator = markers->Add<Activator>();
    // Only the number of slots is given; the activator fills them from its own children, in child
    // order.
    activator->Parkings.resize(3);
    FirstFrame(1);
    // Writes one digit per child, 1 for active: "010" means that only Marker1 shows.
    auto shown = [&] {
        std::string out;
        for (int n = 0; n < 3; ++n)
            out += markers->Child(n)->ActiveSelf() ? '1' : '0';
        return out;
    };
    // The counter is the index of the pending marker. At 3 it is one past the last of the three,
    // so all are hidden.
    const std::pair<int, const char*> steps[] = {{0, "100"}, {1, "010"}, {2, "001"}, {3, "000"}};
    for (auto [counter, want] : steps) {
        SV::ParkingCounter = counter;
        Frames(1);
        EXPECT_EQ(shown(), want) << "ParkingCounter " << counter;
    }
    // Back to a step that does have a marker, so that the "000" below can only come from the time
    // and not from the counter.
    SV::ParkingCounter = 1;
    controller->TargetTime[0] = 0.0f;
    Frames(1);
    EXPECT_EQ(shown(), "000");  // the time has run out
}

TEST_F(TasksProps, ActivatorWithMoreMarkersThanChildrenWarns) {
    SceneObject* markers = Make("Markers");
    Make("Only", markers);
    markers->Add<Activator>()->Parkings.resize(2);
    FirstFrame(1);
    // Points at slot 1, which has no child behind it: the frames must get past the empty slot and
    // still hide the one real marker.
    SV::ParkingCounter = 1;
    Frames(2);
    EXPECT_TRUE(Logged(
        "Activator on /Markers: 2 markers asked for but only 1 children; the missing ones stay "
        "empty"));
    EXPECT_FALSE(markers->Child(0)->ActiveSelf());
}

// The arrow stays at the origin and the three objects lie in different directions from it, so its
// forward vector alone tells which was chosen. Switching them off one by one reveals the next in
// rank.
TEST_F(TasksProps, ArrowPrefersTargetThenFinishThenKeyObject) {
    SceneObject* arrow = Make("Arrow");
    auto* look = arrow->Add<LookAt>();
    SceneObject* key = Tagged("Key", "ToyPick");
    key->SetLocalPosition(glm::vec3(-5, 0, 0));
    SceneObject* finish = Tagged("Finish", "Finish");
    finish->SetLocalPosition(glm::vec3(0, 0, 5));
    SceneObject* target = Tagged("Target", "Target");
    target->SetLocalPosition(glm::vec3(5, 0, 0));
    Frames(1);
    EXPECT_NEAR(glm::distance(arrow->Forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    target->SetActive(false);
    Frames(1);
    EXPECT_NEAR(glm::distance(arrow->Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
    finish->SetActive(false);
    Frames(1);
    EXPECT_NEAR(glm::distance(arrow->Forward(), glm::vec3(-1, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(look->Owner(), arrow);
    key->SetActive(false);
    Frames(1);
    EXPECT_FALSE(arrow->ActiveSelf());  // nothing to point at
    target->SetActive(true);
    Frames(1);
    EXPECT_FALSE(arrow->ActiveSelf());  // stays hidden until the level shows it again
}

TEST_F(TasksProps, LevelObjectsHideInTheirOwnLevel) {
    struct Case {
        bool toy, feeder, toys;
        const char* hiddenIn;  // the levels, as digits (0 for 10)
    };
    const Case cases[] = {{true, false, false, "2"}, {false, true, false, "30"},
                          {false, false, true, "7"}, {false, false, false, ""},
                          {true, true, false, "2"},  // the first switch counts
                          {false, true, true, "30"}};
    for (const Case& c : cases)
        for (int level = 1; level <= 10; ++level) {
            // Level 10 becomes the digit 0, so "30" hides levels 3 and 10. An empty list never
            // matches, which means shown in every level.
            const bool hidden =
                std::string(c.hiddenIn).find(char('0' + level % 10)) != std::string::npos;
            EXPECT_EQ(ObjectDisappear::ShownIn(level, c.toy, c.feeder, c.toys), !hidden)
                << "level " << level << " switches " << c.toy << c.feeder << c.toys;
        }
    SceneObject* car = Make("ToyCar");
    car->Add<ObjectDisappear>()->Toy = true;
    FirstFrame(2);
    Frames(1);
    EXPECT_FALSE(car->ActiveSelf());
}

TEST_F(TasksProps, CutSceneShowsTheChosenBabyUntilTheToiletIsDone) {
    SceneObject* scene = Make("ToiletScene");
    // Kept inactive until the level and the character are set, so that the control first runs with
    // both in place.
    scene->SetActive(false);
    auto* control = scene->Add<ToiletAnimationControl>();
    // The place in Babies is the character's number: CharachterId 3 picks Kid3.
    for (int k = 0; k < 10; ++k) {
        SceneObject* model = Make("Kid" + std::to_string(k), scene);
        model->SetActive(false);
        control->Babies.push_back(model);
    }
    FirstFrame(1);
    SV::CharachterId = 3;
    scene->SetActive(true);
    Frames(1);
    EXPECT_TRUE(scene->Child(3)->ActiveSelf());
    EXPECT_FALSE(scene->Child(1)->ActiveSelf());
    SV::AnimOver = true;
    Frames(1);
    EXPECT_FALSE(scene->Child(3)->ActiveSelf());
    scene->SetActive(false);
    // The flag is cleared before the scene opens again, so the model stays hidden because the
    // control remembers the finished scene, not because AnimOver is still set.
    SV::AnimOver = false;
    scene->SetActive(true);
    Frames(1);
    EXPECT_FALSE(scene->Child(3)->ActiveSelf());  // not shown again in the same level
}

TEST_F(TasksProps, CutSceneClothesChangeOnlyInLevelFive) {
    for (int level : {4, 5}) {
        // Rebuilds the engine for each level inside one test. The calls still pair up: this first
        // TearDown closes the framework's own SetUp, and its final TearDown closes the last SetUp
        // here. SetUp also replaces the controller, so nothing taken from it may be kept across
        // rounds.
        TearDown();
        SetUp();
        auto old = Named<Material>("old");
        controller->BoyMat = Named<Material>("new");
        SceneObject* shirt = Make("Shirt");
        shirt->SetActive(false);
        // Both slots start with the same material, which lets the checks show that only slot 0 is
        // swapped.
        shirt->Add<MeshRenderer>()->SetMaterials({old, old});
        shirt->Add<ClotheChangeAnimationKids>();
        FirstFrame(level);
        shirt->SetActive(true);  // the cut-scene shows its model
        Frames(1);
        auto* renderer = shirt->Get<MeshRenderer>();
        EXPECT_EQ(renderer->MaterialAt(0), level == 5 ? controller->BoyMat : old) << level;
        EXPECT_EQ(renderer->MaterialAt(1), old);
    }
}

TEST_F(TasksProps, BabyRoomObjectsHideInTheLivingRoomCorner) {
    SceneObject* mobile = Make("Mobile");
    SceneObject* stars = Make("Stars");
    // The null entry stands for an unfilled slot in the list and must be skipped in both
    // directions, hiding and showing.
    Make("Hider")->Add<BabyBedRoomObjectDisAppear>()->BabyRoomObjects = {mobile, stars, nullptr};
    FirstFrame(1);
    SV::IsnideLivingRoomCorner = true;
    Frames(1);
    EXPECT_FALSE(mobile->ActiveSelf());
    EXPECT_FALSE(stars->ActiveSelf());
    SV::IsnideLivingRoomCorner = false;
    Frames(1);
    EXPECT_TRUE(mobile->ActiveSelf());
    EXPECT_TRUE(stars->ActiveSelf());
}

TEST_F(TasksProps, TransparencyKeepsTheColour) {
    Extensions::SetTransparency(nullptr, 0.3f);  // ignored
    SceneObject* picture = Make("Picture");
    auto* image = picture->Add<Image>();
    image->color = glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
    Extensions::SetTransparency(image, 0.3f);
    EXPECT_EQ(image->color, glm::vec4(1.0f, 0.5f, 0.0f, 0.3f));
    auto* hold = Make("Holder")->Add<OpacityChange>();
    hold->bg = picture;
    hold->TransperancyRate = 0.6f;
    Frames(1);
    // Undoes the fade by hand after the first frame; getting 0.6 again proves that the component
    // applies its rate continually and not just once.
    image->color.a = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(image->color.a, 0.6f);
}

TEST_F(TasksProps, AnimationActionsRunInOrderAndRestartWhenEnabled) {
    SceneObject* animated = Make("Animated");
    auto* probe = animated->Add<PropsActionProbe>();
    auto* handler = animated->Add<AnimmationEventHandler>();
    for (int action = 0; action < 2; ++action) {
        EventBinding call;
        call.target = animated;
        call.call = "PropsActionProbe.Run";
        call.args = Json::array({action});
        // Each entry of My_events is itself a list of bindings, run together by one call; here
        // each holds a single binding.
        handler->My_events.push_back({call});
    }
    Frames(1);
    handler->Call_Animation_Event();
    handler->Call_Animation_Event();
    EXPECT_FALSE(Logged("list of binding is not enebale please check your events"));
    // Event_Counter is now 2, past the last entry, so this third call runs nothing and only logs
    // the message.
    handler->Call_Animation_Event();
    EXPECT_EQ(probe->runs, (std::vector<int>{0, 1}));
    EXPECT_TRUE(Logged("list of binding is not enebale please check your events"));

    animated->SetActive(false);
    // Enabling the object again sets the counter back to 0, so the sequence can be played from its
    // start.
    animated->SetActive(true);
    EXPECT_EQ(handler->Event_Counter, 0);
    handler->Call_Animation_Event();
    // Runs an entry by its index without moving the counter: the one plain call above took it from
    // 0 to 1, and it is still 1 at the end.
    handler->Call_Animation_Event_Index(1);
    handler->Call_Animation_Event_Index(5);   // beyond the list: nothing
    handler->Call_Animation_Event_Index(-1);  // a wrong event: a warning, nothing else
    EXPECT_EQ(probe->runs, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(handler->Event_Counter, 1);
    EXPECT_TRUE(Logged("AnimmationEventHandler on /Animated: no action at index -1"));
}

}  // namespace
}  // namespace test
}  // namespace bh
