// The baby's trigger handling on a small level built in code: what each tagged volume does to the
// shared state, the store and the props, level by level, and the gaps a level's data can leave.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/core_classes.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/persistent_store.h"
#include "platform/ui/screen_fader.h"
#include "platform/ui/ui_text.h"
#include "tasks/baby_trigger.h"
#include "tasks/task_classes.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

template <class A>
std::shared_ptr<A> Named(const char* name) {
    auto asset = std::make_shared<A>();
    asset->name = name;
    return asset;
}

class TasksBabyTrigger : public EngineTest {
  protected:
    GameController* controller = nullptr;
    BabyTrigger* trigger = nullptr;
    SceneObject* baby = nullptr;
    SceneObject* props = nullptr;
    SceneObject* popOver = nullptr;
    std::filesystem::path dir;

    void SetUp() override {
        RegisterPhysics();
        RegisterCoreClasses();
        RegisterTaskClasses();
        EngineTest::SetUp();
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("tasks_baby_trigger_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::string error;
        ASSERT_TRUE(PersistentStore::Main().Open(dir.string(), &error)) << error;
        SV::RestoreStartValues();
        AudioSystem::Get().Reset();

        SceneObject* holder = Make("GameController");
        holder->tag = "GameController";
        holder->Add<AudioSource>();
        controller = holder->Add<GameController>();
        controller->TargetTime.assign(10, 100.0f);
        controller->ObjectivePanel = Make("ObjectivePanel");
        controller->ObjectivePanel->SetActive(false);
        controller->ObjectiveText = Make("Message")->Add<Text>();
        controller->Fade = Make("Fader")->Add<ScreenFader>();
        props = Make("Props");
        for (int k = 0; k < 3; ++k)
            Make("PickUp" + std::to_string(k), props)->SetActive(k == 0);
        popOver = Make("PlusFive");
        popOver->SetActive(false);

        baby = Make("Baby");
        for (const char* part : {"Diaper", "Figure", "Accessory"})
            Make(part, baby);
        baby->Add<CharacterMover>();
        trigger = baby->Add<BabyTrigger>();
        trigger->PlusFivePopOver = popOver;
        trigger->PickUpSound = Named<AudioClip>("pick");
        trigger->WinAudioClip = Named<AudioClip>("win");
        // The controller cannot start a level here (its tables are empty), so the pieces a level
        // start would choose are set by hand.
        controller->Baby = baby;
        controller->CurrentLevelProp = props;
    }
    void TearDown() override {
        EngineTest::TearDown();
        PersistentStore::Main().Close();
        SV::RestoreStartValues();
    }

    // The first frame, then the level's own values (the controller's start resets the record).
    void StartLevel(int level) {
        SV::levelId = level;
        Frames(1);
        SV::levelId = level;
        SV::Gender = "She";
        SV::GenderPronoun = "Her";
    }
    SceneObject* Volume(const std::string& tag) {
        SceneObject* o = Make(tag + "Volume");
        o->tag = tag;
        o->Add<BoxCollider>()->isTrigger = true;
        return o;
    }
    // A fresh level for the next row of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }
    void Enter(SceneObject* volume) { trigger->OnTriggerEnter(*volume->Get<BoxCollider>()); }
    std::string LastSound() const {
        const auto& played = AudioSystem::Get().Played();
        return played.empty() ? std::string() : played.back().clip;
    }
    int Cash() const { return PersistentStore::Main().GetInt("Cash"); }
};

TEST_F(TasksBabyTrigger, PickUpsPayCountRevealAndPopByLevel) {
    struct Case {
        int level;
        const char* tag;
        int cash;
        int toysAndCandies;
        bool popOver;
        bool revealsNext;
    };
    const Case cases[] = {
        {1, "PickUp", 5, 0, true, false},      // a bonus coin
        {6, "PickUp", 5, 0, true, true},       // the coin chain
        {6, "PickUpLast", 0, 0, true, false},  // its last coin pays and reveals nothing
        {7, "PickUp", 5, 1, false, true},      // toys: counted three ways, no pop-over
        {9, "PickUp", 5, 1, false, true},      // candies likewise
        {9, "PickUpLast", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.tag);
        Fresh();
        StartLevel(c.level);
        SceneObject* volume = Volume(c.tag);
        Enter(volume);
        EXPECT_FALSE(volume->ActiveSelf());
        EXPECT_EQ(Cash(), c.cash);
        EXPECT_EQ(SV::PickedCoins, 1);
        EXPECT_EQ(SV::PickedToys, c.toysAndCandies);
        EXPECT_EQ(SV::PickedCandies, c.toysAndCandies);
        EXPECT_EQ(SV::ParkingCounter, 0);
        EXPECT_EQ(popOver->ActiveSelf(), c.popOver);
        EXPECT_EQ(props->Child(1)->ActiveSelf(), c.revealsNext);
        EXPECT_EQ(LastSound(), "pick");
        Frames(50);  // 0.83 s: the pop-over has gone again
        EXPECT_FALSE(popOver->ActiveSelf());
    }
}

TEST_F(TasksBabyTrigger, TwelveCoinChainPaysFiftyFive) {
    StartLevel(6);
    for (int k = 0; k < 9; ++k)
        Make("More" + std::to_string(k), props)->SetActive(false);
    for (int k = 0; k < 11; ++k)
        Enter(Volume("PickUp"));
    Enter(Volume("PickUpLast"));
    EXPECT_EQ(Cash(), 55);
    EXPECT_EQ(SV::PickedCoins, 12);
    EXPECT_TRUE(props->Child(11)->ActiveSelf());
}

// A chain whose data runs out of pick-ups: the pick-up still counts and pays, with a warning.
TEST_F(TasksBabyTrigger, ChainWithNoNextPickUpWarnsAndCarriesOn) {
    StartLevel(7);
    for (int k = 0; k < 3; ++k)
        Enter(Volume("PickUp"));
    EXPECT_TRUE(Logged(
        "BabyTrigger: level 7 has no pick-up at index 3 to reveal; the last one of a chain should "
        "be tagged PickUpLast"));
    EXPECT_EQ(SV::PickedToys, 3);
    EXPECT_EQ(Cash(), 15);
}

TEST_F(TasksBabyTrigger, KeyObjectSoundAndClothesByLevel) {
    struct Case {
        int level;
        const char* sound;
        bool clothesAtOnce;
    };
    const Case cases[] = {{2, "win", false},
                          {3, "win", false},
                          {10, "win", false},
                          {4, "pick", true},
                          {5, "pick", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Fresh();
        StartLevel(c.level);
        SceneObject* key = Volume("ToyPick");
        Enter(key);
        EXPECT_FALSE(key->ActiveSelf());
        EXPECT_EQ(LastSound(), c.sound);
        EXPECT_EQ(SV::ParkingCounter, 1);
        EXPECT_EQ(SV::ClotheInHand, c.clothesAtOnce);
    }
}

TEST_F(TasksBabyTrigger, OnlyTheToiletKeepsAnimOver) {
    for (const char* tag : {"Toilet", "HandWash", "ClotheWash", "TakeBath"}) {
        SCOPED_TRACE(tag);
        Fresh();
        StartLevel(1);
        SV::AnimOver = true;
        SceneObject* spot = Volume(tag);
        Enter(spot);
        EXPECT_FALSE(spot->ActiveSelf());
        EXPECT_EQ(SV::ParkingCounter, 1);
        EXPECT_EQ(SV::AnimOver, std::string(tag) == "Toilet");
        EXPECT_EQ(controller->Fade->fadeDir, 1);
    }
}

TEST_F(TasksBabyTrigger, FinishCompletesOnlyWithTimeLeft) {
    StartLevel(3);
    controller->TargetTime[2] = 0.0f;
    SceneObject* finish = Volume("FinishPoint");
    Enter(finish);
    EXPECT_FALSE(finish->ActiveSelf());
    EXPECT_EQ(SV::ParkingCounter, 1);
    EXPECT_FALSE(SV::LevelComplete);
    EXPECT_TRUE(AudioSystem::Get().Played().empty());

    controller->TargetTime[2] = 0.01f;
    Enter(Volume("FinishPoint"));
    EXPECT_TRUE(SV::LevelComplete);
    EXPECT_EQ(LastSound(), "win");
}

// Through the physics: the flag is held while the baby stands in the room and cleared when it
// leaves, and leaving one room leaves the others' flags alone.
TEST_F(TasksBabyTrigger, RoomFlagsFollowTheBaby) {
    StartLevel(1);
    SceneObject* bedroom = Volume("InsideBedRoom");
    bedroom->SetLocalScale(glm::vec3(4.0f));
    SceneObject* corner = Volume("IsnideLivingRoomCorner");
    corner->SetLocalPosition(glm::vec3(20, 0, 0));
    SV::InsideToilet = true;
    Frames(6);
    EXPECT_TRUE(SV::InsideBedRoom);
    baby->SetPosition(glm::vec3(20, 0, 0));
    Frames(6);
    EXPECT_FALSE(SV::InsideBedRoom);
    EXPECT_TRUE(SV::IsnideLivingRoomCorner);
    EXPECT_TRUE(SV::InsideToilet);
}

// The texts join the pronouns with nothing added; level 5's key object changes the clothes at
// its third step, 3 seconds after the contact.
TEST_F(TasksBabyTrigger, KeyObjectTextAndNewClothesAtThreeSeconds) {
    StartLevel(3);
    Enter(Volume("ToyPick"));
    Frames(174);  // 2.9 s
    EXPECT_FALSE(SV::FeederFound);
    EXPECT_FALSE(controller->ObjectivePanel->ActiveSelf());
    Frames(12);
    EXPECT_TRUE(SV::FeederFound);
    EXPECT_EQ(controller->ObjectiveText->GetText(),
              "Feeder Found! Baby is Satified with Appetite But She Needs to Pee Now... Take Her "
              "to the Toilet...");
    EXPECT_TRUE(controller->ObjectivePanel->ActiveSelf());
    EXPECT_EQ(controller->Fade->fadeDir, -1);

    Fresh();
    StartLevel(5);
    auto oldClothes = Named<Material>("old");
    controller->BoyMat = Named<Material>("new");
    controller->BabyCloth = baby->Child(1);
    controller->BabyCloth->Add<MeshRenderer>()->SetMaterials({oldClothes});
    Enter(Volume("ToyPick"));
    Frames(174);
    EXPECT_FALSE(SV::ClotheInHand);
    EXPECT_EQ(controller->BabyCloth->Get<MeshRenderer>()->MaterialAt(0), oldClothes);
    Frames(12);
    EXPECT_TRUE(SV::ClotheInHand);
    EXPECT_EQ(controller->BabyCloth->Get<MeshRenderer>()->MaterialAt(0), controller->BoyMat);
    EXPECT_EQ(controller->ObjectiveText->GetText(),
              "Clothes Changed... \n Now Put Previous Clothes in Washing Machine...");
}

// Pieces a scene may lack: the sequence goes on with warnings instead of stopping the game.
TEST_F(TasksBabyTrigger, MissingScenePiecesWarnInsteadOfFailing) {
    StartLevel(5);
    controller->Fade = nullptr;
    controller->Baby = Make("TinyBaby");  // no visible parts
    Enter(Volume("ClotheWash"));
    Frames(560);  // the whole sequence, 9.3 s
    EXPECT_TRUE(Logged("BabyTrigger: the level controller has no screen fader"));
    EXPECT_TRUE(Logged("BabyTrigger: the baby has no visible part 0"));
    EXPECT_EQ(controller->ObjectiveText->GetText(),
              "Clothes Washed! Now Take Baby to Baby WashBasin to Wash Her Hands...");
}

}  // namespace
}  // namespace bh::test
