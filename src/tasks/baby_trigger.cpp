/*
 * Turns the baby's trigger contacts into level progress. OnTriggerEnter routes the tag of the
 * entered volume to a handler, which switches that object off, raises shared counters in
 * StaticVariables and may start a timed sequence; stay and exit contacts only keep the room flags.
 * The washing and bath sequences share one pattern: fade, swap the baby's parts for an animation
 * object, swap back, then open the objective panel. Sounds, fades, baby parts and objective text
 * go through the level controller found on the first frame, which the helpers check for before
 * each use.
 */
#include "tasks/baby_trigger.h"

#include "core/cash_ledger.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/ui.h"
#include "services/saturating_count.h"

namespace bh {
namespace {

using SV = StaticVariables;

constexpr int kCashPerPickUp = 5;

// Lets a scene leave out an optional object: an empty reference is passed over without a log line.
void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The levels whose pick-ups form a chain, each one revealing the next. PickUp has a narrower test
// for 7 and 9 alone, so a new collection level may need adding in both places.
bool IsCollectionLevel() {
    return SV::levelId == 6 || SV::levelId == 7 || SV::levelId == 9;
}

}  // namespace

// ---- Start and contacts ----------------------------------------------------------------------

void BabyTrigger::OnFirstFrame() {
    SceneObject* holder = Engine::Get().FindWithTag("GameController");
    main = holder ? holder->Get<GameController>() : nullptr;
    if (!main)
        Log::Error("BabyTrigger on " + Owner()->Path() +
                   ": no active object tagged GameController with a GameController");
    if (IsCollectionLevel()) {
        // The chain starts at child 0 of the level's prop. RevealNextPickUp raises i before it
        // looks, so child 0 is not revealed from here and has to be active from the start.
        i = 0;
        Checkpoints = main ? main->CurrentLevelProp : nullptr;
    }
}

void BabyTrigger::OnTriggerEnter(const Collider& other) {
    const std::string& tag = other.Tag();
    SceneObject* entered = other.Owner();
    if (tag == "Toilet") EnterTaskSpot(entered, ToiletUseSub(), false);
    if (tag == "HandWash") EnterTaskSpot(entered, HandWashSub(), true);
    if (tag == "ClotheWash") EnterTaskSpot(entered, ClotheWashSub(), true);
    if (tag == "TakeBath") EnterTaskSpot(entered, TakeBathSub(), true);
    if (tag == "PickUp") PickUp(entered, false);
    if (tag == "PickUpLast") PickUp(entered, true);
    if (tag == "ToyPick") PickKeyObject(entered);
    if (tag == "FinishPoint") ReachFinish(entered);
}

// Room flags are raised by staying, not by entering. Where two volumes share a tag, leaving one
// clears the flag, and the next stay contact with the other raises it again.
void BabyTrigger::OnTriggerStay(const Collider& other) {
    SetRoomFlag(other.Tag(), true);
}

void BabyTrigger::OnTriggerExit(const Collider& other) {
    SetRoomFlag(other.Tag(), false);
}

void BabyTrigger::SetRoomFlag(const std::string& tag, bool inside) {
    if (tag == "InsideToilet") SV::InsideToilet = inside;
    if (tag == "InsideBabyRoom") SV::InsideBabyRoom = inside;
    if (tag == "InsideBedRoom") SV::InsideBedRoom = inside;
    if (tag == "IsnideLivingRoomCorner") SV::IsnideLivingRoomCorner = inside;
}

// The toilet keeps AnimOver: its own sequence raises it, and the next wash clears it.
void BabyTrigger::EnterTaskSpot(SceneObject* spot, TimedSequence sequence, bool resetsAnimOver) {
    // Switched off first, so the same spot cannot be entered again and count a second step.
    spot->SetActive(false);
    // The step counts on entry, not when the sequence ends, so Activator moves to the next marker
    // while the task is still playing.
    SV::ParkingCounter = SaturatingCount::Add(SV::ParkingCounter, 1);
    if (resetsAnimOver) SV::AnimOver = false;
    StartSequence(std::move(sequence));
}

// The last pick-up of a chain pays nothing and reveals nothing.
void BabyTrigger::PickUp(SceneObject* pickUp, bool last) {
    pickUp->SetActive(false);
    PlayOnController(PickUpSound);
    if (!last) {
        PersistentStore& store = PersistentStore::Main();
        // The value before the gain is kept because the ledger is told both sides of the change:
        // 20 in the store is reported as 20 and 25. At the top of the range the two come out
        // equal.
        const int before = store.GetInt(SV::Cash);
        const int after = SaturatingCount::Add(before, kCashPerPickUp);
        store.SetInt(SV::Cash, after);
        CashLedger::Report(CashReason::PickUp, before, after);
    }
    SV::PickedCoins = SaturatingCount::Add(SV::PickedCoins, 1);
    // Levels 7 and 9 raise the toy and candy counters together, for the last pick-up too, and show
    // no pop-over. Level 6 is a collection level as well but takes the other branch.
    if (SV::levelId == 7 || SV::levelId == 9) {
        SV::PickedToys = SaturatingCount::Add(SV::PickedToys, 1);
        SV::PickedCandies = SaturatingCount::Add(SV::PickedCandies, 1);
    } else {
        StartSequence(CoinPick());
    }
    if (!last && IsCollectionLevel()) RevealNextPickUp();
}

// A chain whose pick-up has no successor is a gap in the level's data: the level carries on.
void BabyTrigger::RevealNextPickUp() {
    // i counts the pick-ups taken, not which one was touched: the first moves it from 0 to 1 and
    // reveals child 1. The children must therefore stand in the order they are to be collected.
    i = SaturatingCount::Add(i, 1);
    SceneObject* next = Checkpoints ? Checkpoints->Child(i) : nullptr;
    if (!next) {
        Log::Warning("BabyTrigger: level " + std::to_string(SV::levelId) +
                     " has no pick-up at index " + std::to_string(i) +
                     " to reveal; the last one of a chain should be tagged PickUpLast");
        return;
    }
    next->SetActive(true);
}

void BabyTrigger::PickKeyObject(SceneObject* keyObject) {
    keyObject->SetActive(false);
    // On level 4 the key object is the clothes themselves, so they are in hand at once. Level 5
    // raises the same flag later, in ToyPickSub, when the clothes are changed.
    if (SV::levelId == 4) SV::ClotheInHand = true;
    const bool found = SV::levelId == 2 || SV::levelId == 3 || SV::levelId == 10;
    PlayOnController(found ? WinAudioClip : PickUpSound);
    SV::ParkingCounter = SaturatingCount::Add(SV::ParkingCounter, 1);
    StartSequence(ToyPickSub());
}

// Reached with no time left, the finish is used up but completes nothing: the timer fails it.
void BabyTrigger::ReachFinish(SceneObject* finish) {
    finish->SetActive(false);
    // Raised before the time is checked, so the last marker goes out even when the finish comes
    // too late.
    SV::ParkingCounter = SaturatingCount::Add(SV::ParkingCounter, 1);
    if (RemainingTime() > 0) {
        PlayOnController(WinAudioClip);
        SV::LevelComplete = true;
    }
}

// ---- Sequences -------------------------------------------------------------------------------

TimedSequence BabyTrigger::ToiletUseSub() {
    Fade(+1);
    co_await Wait(1.5);
    ShowBabyPart(0, false);
    ShowBabyPart(1, false);
    ShowBabyPart(2, false);
    Fade(-1);
    Show(ToiletUseAnimation, true);
    co_await Wait(5.0);
    Fade(+1);
    co_await Wait(1.0);
    ShowBabyPart(1, true);
    ShowBabyPart(2, true);
    SV::AnimOver = true;
    co_await Wait(1.0);
    Show(FlushButton, true);
    Fade(-1);
}

TimedSequence BabyTrigger::HandWashSub() {
    Fade(+1);
    co_await Wait(1.5);
    ShowBabyPart(0, false);
    ShowBabyPart(1, false);
    Fade(-1);
    Show(HandWashAnimation, true);
    Show(TapWater, true);
    co_await Wait(5.0);
    Fade(+1);
    co_await Wait(1.0);
    // The water goes off together with the animation, before the baby's parts return and while the
    // second fade still holds, so the swap is not seen half done.
    Show(TapWater, false);
    Show(HandWashAnimation, false);
    ShowBabyPart(0, true);
    ShowBabyPart(1, true);
    co_await Wait(1.0);
    // Level 2 goes on to the living room after the wash; other levels with a hand wash send the
    // baby back to bed.
    SetObjective(SV::levelId == 2 ? "Hands Washed! Now take Baby to the Living Room..."
                                  : "Hands Washed! Now Go Back to Baby's Bed Room...");
    ShowObjectivePanel();
    Fade(-1);
}

TimedSequence BabyTrigger::ClotheWashSub() {
    Fade(+1);
    co_await Wait(1.5);
    ShowBabyPart(0, false);
    ShowBabyPart(1, false);
    // Lowered before the animation object appears, so the clothes leave the baby's hand as the
    // wash begins.
    SV::ClotheInHand = false;
    Fade(-1);
    Show(ClotheWashAnimation, true);
    co_await Wait(5.0);
    Fade(+1);
    co_await Wait(1.0);
    Show(ClotheWashAnimation, false);
    ShowBabyPart(0, true);
    ShowBabyPart(1, true);
    co_await Wait(1.0);
    // On other levels the text is left alone, and the panel opens with whatever it last held.
    if (SV::levelId == 4 || SV::levelId == 5)
        SetObjective("Clothes Washed! Now Take Baby to Baby WashBasin to Wash " +
                     SV::GenderPronoun + " Hands...");
    ShowObjectivePanel();
    Fade(-1);
}

TimedSequence BabyTrigger::TakeBathSub() {
    Fade(+1);
    co_await Wait(1.5);
    ShowBabyPart(0, false);
    ShowBabyPart(1, false);
    Fade(-1);
    Show(BathAnimation, true);
    // The bath plays for 7 where the other tasks play for 5, so its waits add up to 10.5 instead
    // of 8.5.
    co_await Wait(7.0);
    Fade(+1);
    co_await Wait(1.0);
    Show(BathAnimation, false);
    ShowBabyPart(0, true);
    ShowBabyPart(1, true);
    co_await Wait(1.0);
    SetObjective("That was Awesome... Baby is Fresh Now.. Take " + SV::GenderPronoun +
                 " to the BedRoom...");
    ShowObjectivePanel();
    Fade(-1);
}

TimedSequence BabyTrigger::ToyPickSub() {
    co_await Wait(2.0);
    Fade(+1);
    co_await Wait(1.0);
    // Bound after the last wait, so the sentences use the values of that moment and the references
    // are not held across a pause.
    const std::string& G = SV::Gender;
    const std::string& P = SV::GenderPronoun;
    switch (SV::levelId) {
        case 2:
            SetObjective("Toy Found! But Baby Needs To Pee.. Take " + P + " to the WashRoom...");
            break;
        case 3:
        case 10:
            // HeldBottle reads this flag each frame, so raising it puts the bottle in the baby's
            // hand.
            SV::FeederFound = true;
            SetObjective("Feeder Found! Baby is Satified with Appetite But " + G +
                         " Needs to Pee Now... Take " + P + " to the Toilet...");
            break;
        case 4:
            SetObjective("Take These Clothes to the WashRoom to Wash...");
            break;
        case 5:
            // The old clothes pass to the hand as the new ones go on; ClotheWashSub lowers the
            // flag again at the machine.
            SV::ClotheInHand = true;
            PutOnNewClothes();
            SetObjective("Clothes Changed... \n Now Put Previous Clothes in Washing Machine...");
            break;
        // A level without a case keeps its text, but the panel still opens and the fade still
        // ends.
        default:
            break;
    }
    ShowObjectivePanel();
    Fade(-1);
}

TimedSequence BabyTrigger::CoinPick() {
    Show(PlusFivePopOver, true);
    co_await Wait(0.7);
    Show(PlusFivePopOver, false);
}

// ---- Helpers ---------------------------------------------------------------------------------

bool BabyTrigger::HasController(const char* use) {
    if (main) return true;
    Log::Warning(std::string("BabyTrigger: no level controller; ") + use + " skipped");
    return false;
}

void BabyTrigger::PlayOnController(const std::shared_ptr<AudioClip>& clip) {
    if (!HasController("a sound")) return;
    AudioSource* source = main->Owner()->Get<AudioSource>();
    if (!source) {
        Log::Warning("BabyTrigger: the level controller has no audio source; a sound skipped");
        return;
    }
    source->PlayOneShot(clip, 1.0f);
}

void BabyTrigger::Fade(int direction) {
    if (!HasController("the screen fade")) return;
    if (main->Fade)
        main->Fade->BeginFade(direction);
    else
        Log::Warning("BabyTrigger: the level controller has no screen fader");
}

// The index is a child position under the controller's Baby; the sequences use 0 to 2, so
// reordering the model's children changes what they hide.
void BabyTrigger::ShowBabyPart(int index, bool shown) {
    if (!HasController("showing the baby")) return;
    SceneObject* part = main->Baby ? main->Baby->Child(index) : nullptr;
    if (!part) {
        Log::Warning("BabyTrigger: the baby has no visible part " + std::to_string(index));
        return;
    }
    part->SetActive(shown);
}

void BabyTrigger::SetObjective(const std::string& text) {
    // A controller without an ObjectiveText is passed over without a log line.
    if (HasController("the objective text") && main->ObjectiveText)
        main->ObjectiveText->SetText(text);
}

void BabyTrigger::ShowObjectivePanel() {
    if (HasController("the objective panel")) Show(main->ObjectivePanel, true);
}

void BabyTrigger::PutOnNewClothes() {
    if (!HasController("the new clothes")) return;
    MeshRenderer* renderer = main->BabyCloth ? main->BabyCloth->Get<MeshRenderer>() : nullptr;
    // Only slot 0 is replaced, so the renderer must already have at least one material.
    if (!renderer || renderer->Materials().empty()) {
        Log::Warning("BabyTrigger: the baby's clothes have no material to replace");
        return;
    }
    renderer->SetMaterial(0, main->BoyMat);
}

// A missing controller or a level outside the list gives 0, which ReachFinish takes as time run
// out, so the level is not completed. Level 1 reads entry 0.
float BabyTrigger::RemainingTime() {
    if (!HasController("the level's time")) return 0.0f;
    const int index = SV::levelId - 1;
    if (index < 0 || index >= int(main->TargetTime.size())) {
        Log::Warning("BabyTrigger: no time limit for level " + std::to_string(SV::levelId));
        return 0.0f;
    }
    return main->TargetTime[std::size_t(index)];
}

// ---- Registration ----------------------------------------------------------------------------

void BabyTrigger::Bind(ClassBinder<BabyTrigger>& b) {
    // The controller reference is not bound, because OnFirstFrame looks it up. On collection
    // levels OnFirstFrame also overwrites the bound i and Checkpoints.
    b.Field("PlusFivePopOver", &BabyTrigger::PlusFivePopOver)
        .Field("FlushButton", &BabyTrigger::FlushButton)
        .Field("ToiletUseAnimation", &BabyTrigger::ToiletUseAnimation)
        .Field("HandWashAnimation", &BabyTrigger::HandWashAnimation)
        .Field("ClotheWashAnimation", &BabyTrigger::ClotheWashAnimation)
        .Field("BathAnimation", &BabyTrigger::BathAnimation)
        .Field("TapWater", &BabyTrigger::TapWater)
        .Field("PickUpSound", &BabyTrigger::PickUpSound)
        .Field("WinAudioClip", &BabyTrigger::WinAudioClip)
        .Field("i", &BabyTrigger::i)
        .Field("Checkpoints", &BabyTrigger::Checkpoints)
        .Operation("ToiletUseSub", &BabyTrigger::ToiletUseSub)
        .Operation("HandWashSub", &BabyTrigger::HandWashSub)
        .Operation("ClotheWashSub", &BabyTrigger::ClotheWashSub)
        .Operation("TakeBathSub", &BabyTrigger::TakeBathSub)
        .Operation("CoinPick", &BabyTrigger::CoinPick)
        .Operation("ToyPickSub", &BabyTrigger::ToyPickSub);
}

}  // namespace bh
