#include "core/game_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/cash_ledger.h"
#include "core/static_variables.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/timing.h"
#include "engine/ui.h"
#include "services/ads_mediator.h"
#include "services/ads_type.h"
#include "services/ads_with_delay.h"
#include "services/analytics_mediator.h"
#include "services/analytics_type.h"
#include "services/house_ad_link.h"
#include "services/saturating_count.h"

namespace bh {
namespace {

constexpr int kLevelCount = 10;
constexpr int kCharacterCount = 10;
constexpr float kFarClipCutScene = 1.0f;
constexpr float kFarClipIndoors = 40.0f;
constexpr float kFarClipOpen = 65.0f;

using SV = StaticVariables;

int LevelIndex() {
    return SV::levelId - 1;
}

void Show(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

bool IsUp(const Ref<SceneObject>& object) {
    return object && object->ActiveInScene();
}

void SwitchImage(const Ref<Image>& image, bool on) {
    if (image) image->SetEnabled(on);
}

void Write(const Ref<Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

template <class T>
const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && index < int(list.size()) ? &list[std::size_t(index)] : nullptr;
}

std::optional<std::string> OpeningObjective(int level) {
    const std::string& G = SV::Gender;
    const std::string& P = SV::GenderPronoun;
    switch (level) {
        case 1:
            return "Welcome To The Baby Toilet Training... Baby Needs to Use Toilet... Take " + P +
                   " to the Wash Room.";
        case 2:
            return "Little Baby has Lost " + P + " Favorite Toy Car... Help The Baby to Find it!";
        case 3:
            return "Baby is Very Hungury, Crying... Find " + P + " Feeder... ";
        case 4:
            return "Baby Has Some Dirty Clothes... Pick Them Up...";
        case 5:
            return "Take Baby to the Wardroob to Change " + P + " Clothe...";
        case 6:
            return "Find & Pick All 12 Coins.....";
        case 7:
            return "Baby Want to Play with " + P + " Toys...Find & Pick All 7 Baby Toys ...";
        case 8:
            return "Baby Is Feeling Dirty and UnClean.. " + G + " Needs to take Bath.. Take " + P +
                   " to the Shower...";
        case 9:
            return "Baby Loves Candy... Help " + P + " Pick All 12 Candies...";
        case 10:
            return "Baby is Very Hungury, Crying... Find " + P + " Feeder...";
        default:
            return std::nullopt;
    }
}

// The service objects come with the scene data; a scene without them still plays, with a
// warning line saying what was skipped.
Ads_Mediator* AdMediator(const char* skipped) {
    Ads_Mediator* mediator = Ads_Mediator::Ads_Mediator_instance.get();
    if (!mediator)
        Log::Warning(std::string("GameController: no ad mediator; ") + skipped + " skipped");
    return mediator;
}

Ads_withDelay* AdCountdown(const char* skipped) {
    Ads_withDelay* countdown = Ads_withDelay::Instance.get();
    if (!countdown)
        Log::Warning(std::string("GameController: no interstitial countdown; ") + skipped +
                     " skipped");
    return countdown;
}

void SendLevelEvent(Analytics_Type event, const char* what) {
    Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get();
    if (!analytics) {
        Log::Warning(std::string("GameController: no analytics mediator; the ") + what +
                     " event skipped");
        return;
    }
    analytics->Call_FireBase(event, SV::levelId);
}

void StopAdCountdown() {
    if (Ads_withDelay* countdown = AdCountdown("stopping the countdown"))
        countdown->Quit_CoRoutine();
}

// The house-ad catalogue is found by its registered name; without one there is nothing to show.
void AskForHouseAd() {
    Component* catalogue = HouseAdLink::Instance();
    const ClassInfo* info = Registry::Find(HouseAdLink::kClassName);
    if (!catalogue || !info) return;
    try {
        InvokeOperation(catalogue, *info, "ShowHouseAd", {}, nullptr);
    } catch (const FieldError& e) {
        Log::Error(std::string("GameController: could not ask for a house ad: ") + e.what());
    }
}

}  // namespace

// ---- Access ----------------------------------------------------------------------------------

GameController* GameController::Instance() {
    if (instance) return instance.get();
    SceneObject* holder = Engine::Get().Find("GameController");
    instance = holder ? holder->Get<GameController>() : nullptr;
    return instance.get();
}

// ---- Level start -----------------------------------------------------------------------------

void GameController::OnCreate() {
    if (!isTesting) return;
    SV::levelId = TestingLevelID;
    SV::CharachterId = TestingCharID;
}

void GameController::OnFirstFrame() {
    ChoosePronouns();
    SV::reset();
    if (!TablesFitChoices()) return;
    WalkingControlsOFF();
    SV::TotalCoins = TotalCoins[std::size_t(LevelIndex())];
    SV::TotalToys = 7;
    SV::TotalCandies = 12;
    Baby = BaBies[std::size_t(SV::CharachterId)];
    Camera* main = Camera::Main();
    DirectionArrow = main ? main->Owner()->Child(0) : nullptr;
    if (!DirectionArrow)
        Log::Error("GameController: no main camera with the guidance arrow as its first child");
    BabyCloth = BabyMeshes[std::size_t(SV::CharachterId)];
    PlaceBaby();
    Show(Baby, true);
    ActivateLevel();
    Write(LevelNo, ToDualDigit(SV::levelId));
    ShowOpeningObjective();
    Show(ObjectivePanel, true);
    AnnounceLevelStart();
    levelStarted_ = true;
}

void GameController::ChoosePronouns() {
    switch (SV::CharachterId) {
        case 0:
        case 2:
        case 4:
        case 6:
        case 8:
        case 9:
            SV::Gender = "He";
            SV::GenderPronoun = "Him";
            break;
        case 1:
        case 3:
        case 5:
        case 7:
            SV::Gender = "She";
            SV::GenderPronoun = "Her";
            break;
        default:
            break;
    }
}

// Every table is indexed with the level or the baby; a level the scene cannot hold is refused.
bool GameController::TablesFitChoices() const {
    const int level = LevelIndex();
    const int baby = SV::CharachterId;
    std::string missing;
    auto need = [&](bool ok, const std::string& what) {
        if (!ok) missing += (missing.empty() ? "" : ", ") + what;
    };
    need(level >= 0 && level < kLevelCount, "levelId 1 to 10");
    need(baby >= 0 && baby < kCharacterCount, "CharachterId 0 to 9");
    need(At(BaBies, baby) != nullptr, "BaBies");
    need(At(BabyMeshes, baby) != nullptr, "BabyMeshes");
    need(At(ClotheinHand, baby) != nullptr, "ClotheinHand");
    need(At(BabyPositions, level) != nullptr, "BabyPositions");
    need(At(TargetTime, level) != nullptr, "TargetTime");
    need(At(LevelAwardCash, level) != nullptr, "LevelAwardCash");
    need(At(TotalCoins, level) != nullptr, "TotalCoins");
    need(Levels && Levels->Child(level) != nullptr, "Levels");
    need(LevelProps && LevelProps->Child(level) != nullptr, "LevelProps");
    if (missing.empty()) return true;
    Log::Error("GameController: cannot start level " + std::to_string(SV::levelId) + " with baby " +
               std::to_string(baby) + "; the scene lacks an entry for: " + missing);
    return false;
}

void GameController::PlaceBaby() {
    const Ref<SceneObject>& pose = BabyPositions[std::size_t(LevelIndex())];
    if (!Baby || !pose) {
        Log::Error("GameController: the baby or its start pose for level " +
                   std::to_string(SV::levelId) + " is not set");
        return;
    }
    Baby->SetPosition(pose->Position());
    Baby->SetRotation(pose->Rotation());
}

void GameController::ActivateLevel() {
    CurrentLevel = Levels->Child(LevelIndex());
    Show(CurrentLevel, true);
    CurrentLevelProp = LevelProps->Child(LevelIndex());
    Show(CurrentLevelProp, true);
}

void GameController::ShowOpeningObjective() {
    if (std::optional<std::string> text = OpeningObjective(SV::levelId))
        Write(ObjectiveText, *text);
}

void GameController::AnnounceLevelStart() const {
    if (Ads_Mediator* ads = AdMediator("the level's interstitial request"))
        ads->Call_AbMob(Ads_Type::Request_Interstitial);
    if (Ads_withDelay* countdown = AdCountdown("the interstitial countdown"))
        countdown->Show_Ad_In_Few_Seconds();
    SendLevelEvent(Analytics_Type::Level_Start_Event, "level start");
}

// ---- Text helpers ----------------------------------------------------------------------------

std::string GameController::ToDualDigit(int value) {
    return value > 9 ? std::to_string(value) : "0" + std::to_string(value);
}

std::string GameController::ToHourseMinutesSeconds(float seconds) {
    // The level's time goes on falling for a moment after it has run out; the clock stops at
    // 00:00 instead of showing negative digits. Beyond the range of int the display has no
    // meaning; keep the conversion defined.
    constexpr float kLimit = 2.0e9f;
    const float s = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, kLimit);
    const int minutes = int(std::trunc(s)) / 60;
    const int rest = int(std::trunc(std::fmod(s, 60.0f)));
    return ToDualDigit(minutes) + ":" + ToDualDigit(rest);
}

// ---- Control groups --------------------------------------------------------------------------

void GameController::WalkingControlsOFF() {
    SwitchImage(Jump, false);
    SwitchImage(JoyStick, false);
    SwitchImage(JoyStickBackGround, false);
}

void GameController::walkingControlsON() {
    SwitchImage(Jump, true);
    SwitchImage(JoyStickBackGround, true);
    SwitchImage(JoyStick, true);
}

void GameController::CommonControlsON() {
    Show(PauseButton, true);
    Show(TimePanel, true);
    Show(CashPanel, true);
    if (SV::levelId != 7 && SV::levelId != 9) Show(CoinCounter, true);
    if (SV::levelId == 7) Show(ToyCounter, true);
    if (SV::levelId == 9) Show(CandyCounter, true);
}

void GameController::CommonControlsOFF() {
    Show(PauseButton, false);
    Show(TimePanel, false);
    Show(CashPanel, false);
    Show(CoinCounter, false);
    Show(CandyCounter, false);
    Show(ToyCounter, false);
}

// ---- The level loop --------------------------------------------------------------------------

// The record is process-wide: a choice changed under a running level (by a script, or a fault
// elsewhere) must not index past a table. The loop then stands still, with one error line.
bool GameController::ChoicesStillFit() {
    const int level = LevelIndex();
    const int baby = SV::CharachterId;
    bool fits = level >= 0 && level < int(TargetTime.size()) &&
                level < int(LevelAwardCash.size()) && baby >= 0 && baby < int(ClotheinHand.size());
    if (!fits && !reportedMisfit_) {
        reportedMisfit_ = true;
        Log::Error("GameController: level " + std::to_string(SV::levelId) + " with baby " +
                   std::to_string(baby) +
                   " changed under the running level; the level loop stands still");
    }
    return fits;
}

void GameController::OnFrame() {
    if (!levelStarted_ || !ChoicesStillFit()) return;
    KeepClothesInHand();
    KeepCrying();
    PostCollectionMessages();
    ChimeNewObjective();
    SetViewDistance();
    if (Halted())
        HaltLevel();
    else
        RunLevel();
    Write(TimeText, ToHourseMinutesSeconds(RemainingTime()));
    CheckTimeOut();
    CheckCompletion();
}

float& GameController::RemainingTime() {
    return TargetTime[std::size_t(LevelIndex())];
}

void GameController::KeepClothesInHand() const {
    Show(ClotheinHand[std::size_t(SV::CharachterId)], SV::ClotheInHand);
}

void GameController::KeepCrying() const {
    AudioSource* cry = Baby ? Baby->Get<AudioSource>() : nullptr;
    if (!cry) return;
    const bool hungry = (SV::levelId == 3 || SV::levelId == 10) && !SV::FeederFound;
    if (hungry)
        cry->SetMute(false);
    else
        cry->SetEnabled(false);
}

// The objective panel coming back after the briefing means a step of the level is done: a short
// happy sound says so before the next task is read out.
void GameController::ChimeNewObjective() {
    const bool up = IsUp(ObjectivePanel);
    if (up && !objectiveWasUp_ && briefed_) GameAudio::Get().PlayEffect(kObjectiveDoneSound);
    if (!up && objectiveWasUp_) briefed_ = true;
    objectiveWasUp_ = up;
}

void GameController::PostCollectionMessages() {
    const std::string& G = SV::Gender;
    const std::string& P = SV::GenderPronoun;
    if (!SV::onetime && SV::levelId == 6 && SV::PickedCoins == 12)
        PostCollectionMessage("Well Done! Now Take Baby to " + P + " Bed, " + G +
                              " is Tired and Sleepy...");
    if (!SV::onetime && SV::levelId == 7 && SV::PickedToys == 7)
        PostCollectionMessage("Well Done! Now Take Baby to the Baby WashBasin to Wash " + P +
                              " Hands...");
    if (!SV::onetime && SV::levelId == 9 && SV::PickedCandies == 12)
        PostCollectionMessage(
            "Well Done! That Was Sweet... Now Take Baby to the Baby WashBasin to Wash " + P +
            " Hands...");
}

void GameController::PostCollectionMessage(const std::string& text) {
    SV::ParkingCounter = SaturatingCount::Add(SV::ParkingCounter, 1);
    Write(ObjectiveText, text);
    Show(ObjectivePanel, true);
    SV::onetime = true;
}

void GameController::SetViewDistance() const {
    Camera* camera = MainCamera ? MainCamera->Get<Camera>() : nullptr;
    const bool cutScene = IsUp(ToiletAnimation) || IsUp(HandWashAnimation) ||
                          IsUp(ClothWashAnimation) || IsUp(BathAnimation);
    // The letterbox bars belong to the cut-scene: they go with it, also when a panel follows
    // at once and keeps the level halted.
    Show(CutSceneBorder, cutScene);
    if (cutScene) {
        if (camera) camera->farClip = kFarClipCutScene;
        return;
    }
    const bool indoors = SV::InsideToilet || SV::InsideBabyRoom || SV::InsideBedRoom;
    if (camera) camera->farClip = indoors ? kFarClipIndoors : kFarClipOpen;
}

bool GameController::Halted() const {
    return IsUp(PauseScreen) || IsUp(ObjectivePanel) || IsUp(LevelCompleteDialog) ||
           IsUp(LevelFailDialog) || IsUp(ToiletAnimation) || IsUp(HandWashAnimation) ||
           IsUp(ClothWashAnimation) || IsUp(RateUsDialog) || IsUp(BathAnimation);
}

void GameController::HaltLevel() {
    SetCameraHearing(false);
    WalkingControlsOFF();
    CommonControlsOFF();
}

void GameController::RunLevel() {
    RemainingTime() = RemainingTime() - Time::DeltaTime();
    SetCameraHearing(true);
    Show(CutSceneBorder, false);
    CommonControlsON();
    walkingControlsON();
}

void GameController::SetCameraHearing(bool on) const {
    if (!MainCamera) return;
    if (AudioListener* listener = MainCamera->Get<AudioListener>()) listener->SetEnabled(on);
    if (AudioSource* source = MainCamera->Get<AudioSource>()) source->SetMute(!on);
}

void GameController::CheckTimeOut() {
    if (!(RemainingTime() <= 0) || SV::LevelComplete || SV::OneTimeFail) return;
    WalkingControlsOFF();
    CommonControlsOFF();
    StartSequence(LevelFailSub());
    StopAdCountdown();
    SendLevelEvent(Analytics_Type::Level_Fail_Event, "level failed");
    SV::OneTimeFail = true;
}

void GameController::CheckCompletion() {
    if (!SV::LevelComplete || SV::OneTime) return;
    AwardCashAndUnlock();
    WalkingControlsOFF();
    CommonControlsOFF();
    StartSequence(LevelCompleteSub());
    StopAdCountdown();
    SendLevelEvent(Analytics_Type::Level_Complete_Event, "level completed");
    SV::OneTime = true;
}

// ---- Outcome ---------------------------------------------------------------------------------

bool GameController::CashAwardWrite(std::vector<std::pair<std::string, int>>* writes, int* before) {
    const int* award = At(LevelAwardCash, LevelIndex());
    if (!award) {
        Log::Error("GameController: no LevelAwardCash entry for level " +
                   std::to_string(SV::levelId));
        return false;
    }
    *before = PersistentStore::Main().GetInt(SV::Cash);
    writes->emplace_back(SV::Cash, SaturatingCount::Add(*before, *award));
    return true;
}

void GameController::LevelUnlockWrite(std::vector<std::pair<std::string, int>>* writes) {
    const int highest = PersistentStore::Main().GetInt(SV::LevelPrefs);
    if (highest == SV::levelId && SV::levelId <= 9)
        writes->emplace_back(SV::LevelPrefs, highest + 1);
}

void GameController::AwardCash() {
    std::vector<std::pair<std::string, int>> writes;
    int before = 0;
    if (!CashAwardWrite(&writes, &before)) return;
    PersistentStore::Main().SetInts(writes);
    CashLedger::Report(CashReason::LevelAward, before, writes.front().second);
}

void GameController::LevelUnlock() {
    std::vector<std::pair<std::string, int>> writes;
    LevelUnlockWrite(&writes);
    if (!writes.empty()) PersistentStore::Main().SetInts(writes);
}

void GameController::AwardCashAndUnlock() {
    std::vector<std::pair<std::string, int>> writes;
    int before = 0;
    const bool awarded = CashAwardWrite(&writes, &before);
    LevelUnlockWrite(&writes);
    if (!writes.empty()) PersistentStore::Main().SetInts(writes);
    if (awarded) CashLedger::Report(CashReason::LevelAward, before, writes.front().second);
}

TimedSequence GameController::LevelFailSub() {
    co_await Wait(2.0);
    Ads_Mediator::Is_level_Completed = false;
    if (Ads_Mediator* ads = AdMediator("the interstitial after a failed level"))
        ads->Call_AbMob(Ads_Type::Show_Interstitial);
    Show(LevelFailDialog, true);
}

TimedSequence GameController::LevelCompleteSub() {
    co_await Wait(1.0);
    if (Ads_Mediator::Is_Interstitial_Avalible) {
        Ads_Mediator::Is_level_Completed = true;
        if (Ads_Mediator* ads = AdMediator("the interstitial after a completed level"))
            ads->Call_AbMob(Ads_Type::Show_Interstitial);
    } else {
        if (Ads_Mediator* ads = AdMediator("the rating request")) ads->Call_Review_Request();
    }
    Show(LevelCompleteDialog, true);
}

// ---- Widgets ---------------------------------------------------------------------------------

void GameController::OkButton() {
    Show(DirectionArrow, true);
    Show(ObjectivePanel, false);
}

void GameController::FlushButtonPressed() {
    Show(FlushButton, false);
    StartSequence(FlushButtonSub());
}

TimedSequence GameController::FlushButtonSub() {
    Show(FlushWater, true);
    if (AudioSource* source = Owner()->Get<AudioSource>())
        source->PlayOneShot(FlushSound, 1.0f);
    else
        Log::Warning("GameController: no audio source on " + Owner()->Path() + " for the flush");
    co_await Wait(3.0);
    Show(FlushWater, false);
    Show(ToiletAnimation, false);
    Show(DirectionArrow, true);
    const std::string& G = SV::Gender;
    const std::string& P = SV::GenderPronoun;
    if (SV::levelId == 10)
        Write(ObjectiveText, "Baby has Used the Toilet.. But " + G +
                                 " Feels Untidy & Dirty.. Take " + P + " To the Showers!");
    else
        Write(ObjectiveText, "Baby has Used the Toilet Now Take the Baby to the Washbasin & wash " +
                                 P + " Hands!");
    Show(ObjectivePanel, true);
}

void GameController::PauseButtonPressed() {
    Ads_Mediator::Is_level_Completed = false;
    AskForHouseAd();
    Time::SetScale(0.0f);
    Show(PauseScreen, true);
}

void GameController::ResumeButtonPressed() {
    Time::SetScale(1.0f);
    Show(PauseScreen, false);
}

void GameController::HomeButtonPause() {
    Engine::Get().RequestLoad("MainMenu");
}
void GameController::RestartButtonPause() {
    Engine::Get().RequestLoad("GamePlay");
}
void GameController::RateUsDialogLaterPressed() {
    Show(RateUsDialog, false);
}
void GameController::RateUsDialogRateUSPressed() {
    Show(RateUsDialog, false);
}
void GameController::NextLevelButton() {
    Engine::Get().RequestLoad("CharachterSelection");
}
void GameController::HomeButton() {
    Engine::Get().RequestLoad("MainMenu");
}
void GameController::Restart() {
    Engine::Get().RequestLoad("GamePlay");
}
void GameController::LevelFailRestart() {
    Engine::Get().RequestLoad("GamePlay");
}

// ---- Registration ----------------------------------------------------------------------------

void GameController::Bind(ClassBinder<GameController>& b) {
    b.Field("isTesting", &GameController::isTesting)
        .Field("TestingLevelID", &GameController::TestingLevelID)
        .Field("TestingCharID", &GameController::TestingCharID)
        .Field("BaBies", &GameController::BaBies)
        .Field("BabyMeshes", &GameController::BabyMeshes)
        .Field("Baby", &GameController::Baby)
        .Field("BabyCloth", &GameController::BabyCloth)
        .Field("DirectionArrow", &GameController::DirectionArrow)
        .Field("BoyMat", &GameController::BoyMat)
        .Field("Jump", &GameController::Jump)
        .Field("JoyStick", &GameController::JoyStick)
        .Field("JoyStickBackGround", &GameController::JoyStickBackGround)
        .Field("Levels", &GameController::Levels)
        .Field("LevelProps", &GameController::LevelProps)
        .Field("CurrentLevel", &GameController::CurrentLevel)
        .Field("CurrentLevelProp", &GameController::CurrentLevelProp)
        .Field("BabyPositions", &GameController::BabyPositions)
        .Field("ClotheinHand", &GameController::ClotheinHand)
        .Field("LevelCompleteDialog", &GameController::LevelCompleteDialog)
        .Field("LevelFailDialog", &GameController::LevelFailDialog)
        .Field("ObjectivePanel", &GameController::ObjectivePanel)
        .Field("PauseScreen", &GameController::PauseScreen)
        .Field("MainCamera", &GameController::MainCamera)
        .Field("ToiletAnimation", &GameController::ToiletAnimation)
        .Field("HandWashAnimation", &GameController::HandWashAnimation)
        .Field("ClothWashAnimation", &GameController::ClothWashAnimation)
        .Field("BathAnimation", &GameController::BathAnimation)
        .Field("RateUsDialog", &GameController::RateUsDialog)
        .Field("PauseButton", &GameController::PauseButton)
        .Field("TimePanel", &GameController::TimePanel)
        .Field("CashPanel", &GameController::CashPanel)
        .Field("CoinCounter", &GameController::CoinCounter)
        .Field("ToyCounter", &GameController::ToyCounter)
        .Field("CandyCounter", &GameController::CandyCounter)
        .Field("FlushButton", &GameController::FlushButton)
        .Field("FlushWater", &GameController::FlushWater)
        .Field("CutSceneBorder", &GameController::CutSceneBorder)
        .Field("FlushSound", &GameController::FlushSound)
        .Field("BabyCrySound", &GameController::BabyCrySound)
        .Field("TimeText", &GameController::TimeText)
        .Field("ObjectiveText", &GameController::ObjectiveText)
        .Field("LevelNo", &GameController::LevelNo)
        .Field("Fade", &GameController::Fade)
        .Field("TargetTime", &GameController::TargetTime)
        .Field("LevelAwardCash", &GameController::LevelAwardCash)
        .Field("TotalCoins", &GameController::TotalCoins)
        .Operation("WalkingControlsOFF", &GameController::WalkingControlsOFF)
        .Operation("walkingControlsON", &GameController::walkingControlsON)
        .Operation("CommonControlsON", &GameController::CommonControlsON)
        .Operation("CommonControlsOFF", &GameController::CommonControlsOFF)
        .Operation("AwardCash", &GameController::AwardCash)
        .Operation("LevelUnlock", &GameController::LevelUnlock)
        .Operation("LevelFailSub", &GameController::LevelFailSub)
        .Operation("LevelCompleteSub", &GameController::LevelCompleteSub)
        .Operation("OkButton", &GameController::OkButton)
        .Operation("FlushButtonPressed", &GameController::FlushButtonPressed)
        .Operation("FlushButtonSub", &GameController::FlushButtonSub)
        .Operation("PauseButtonPressed", &GameController::PauseButtonPressed)
        .Operation("ResumeButtonPressed", &GameController::ResumeButtonPressed)
        .Operation("HomeButtonPause", &GameController::HomeButtonPause)
        .Operation("RestartButtonPause", &GameController::RestartButtonPause)
        .Operation("RateUsDialogLaterPressed", &GameController::RateUsDialogLaterPressed)
        .Operation("RateUsDialogRateUSPressed", &GameController::RateUsDialogRateUSPressed)
        .Operation("NextLevelButton", &GameController::NextLevelButton)
        .Operation("HomeButton", &GameController::HomeButton)
        .Operation("Restart", &GameController::Restart)
        .Operation("LevelFailRestart", &GameController::LevelFailRestart);
}

}  // namespace bh
