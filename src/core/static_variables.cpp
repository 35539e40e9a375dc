/*
 * Puts the shared game state back to known values and publishes it by name. There are two depths
 * of clearing: reset clears the flags, inputs and counters of a level while the menu choices
 * survive, and RestoreStartValues rewrites the whole record. Since the fields are static, whatever
 * neither call touches carries over from one scene to the next.
 */
#include "core/static_variables.h"

#include "engine/timing.h"

namespace bh {

// Leaves levelId, CharachterId, the pronouns and the key names alone, so the same level can start
// again with the same baby. Fields such as walking, startTime, CountDownTimer and isGameOver also
// keep their values; code that relies on them at level start must set them itself.
void StaticVariables::reset() {
    IsnideLivingRoomCorner = InsideBedRoom = InsideBabyRoom = InsideToilet = false;
    ClotheInHand = FeederFound = OneTime = OneTimeFail = LevelComplete = LevelFailed = false;
    // Step 0 sends ObjectivePicture back to the head of the level's chain; level 2, for example,
    // shows toy_car again.
    ParkingCounter = 0;
    // The time scale lives in the engine and not in this record; without this line a level left
    // while time was stopped would hand that on to the next.
    Time::SetScale(1.0f);
    isObjective = isAnimEnable = false;
    Speed = Reverse = LeftRight = 0;
    isLevelStart = isLevelCompleted = GameOver = Nos = false;
    ControlHandeler = true;
    IsPlaneFyling = IsTouchingToParking = onetime = false;
    // Only the picked counts return to zero; TotalCoins, TotalToys and TotalCandies keep their
    // values.
    PickedCoins = PickedToys = PickedCandies = 0;
    AnimOver = false;
}

// Repeats the header's initialisers by hand, so a new field needs its value in both places or it
// leaks from one test into the next. Unlike reset, it does not touch the time scale.
void StaticVariables::RestoreStartValues() {
    LeftRight = Speed = Reverse = 0;
    IsReversing = isObjective = isStairng = false;
    Selectid = 0;
    // The start values are level 10 and, below, character 1, whereas GameSettings::ResetProgress
    // chooses level 1 and character 0.
    levelId = 10;
    isStartArrow = true;
    isAnimEnable = false;
    // Not the same field as TargetTime further down: the two differ only in case, and each needs
    // its own line here and in Bind.
    targetTime = 0;
    isLevelStart = isLevelCompleted = isGameOver = islevelcomplete = PostAnimLevel = GameOver =
        Nos = false;
    ControlHandeler = true;
    CarId = ModeId = 0;
    CharachterId = 1;
    Checkpointindex = MaxLevels = 0;
    TargetTime = 0;
    IsTouchingToParking = IsPlaneFyling = onetime = collisionSensor = collisionSensorDrop = false;
    walking = startTime = false;
    ParkingCounter = 0;
    CountDownTimer = 0;
    LevelFailed = LevelComplete = OneTime = OneTimeFail = false;
    CharacterPrice = 0;
    // The key names are changeable strings, so they are restored too. PlayerPrf builds store keys
    // from them: CharPrefs followed by 3 gives Chars3.
    LevelPrefs = "Levels";
    Gender.clear();
    GenderPronoun.clear();
    AnimOver = FeederFound = false;
    TotalCoins = TotalCandies = TotalToys = 0;
    PickedCoins = PickedCandies = PickedToys = 0;
    CharPrefs = "Chars";
    ClotheInHand = false;
    Cash = "Cash";
    InsideToilet = InsideBabyRoom = InsideBedRoom = IsnideLivingRoomCorner = false;
    NetConnected = false;
}

// Each field is registered under its exact C++ spelling, so renaming one here changes the name by
// which it is looked up. Of the two clearing functions only reset is registered.
void StaticVariables::Bind(ClassBinder<StaticVariables>& b) {
    b.Static("LeftRight", &LeftRight)
        .Static("Speed", &Speed)
        .Static("Reverse", &Reverse)
        .Static("IsReversing", &IsReversing)
        .Static("isObjective", &isObjective)
        .Static("isStairng", &isStairng)
        .Static("Selectid", &Selectid)
        .Static("levelId", &levelId)
        .Static("isStartArrow", &isStartArrow)
        .Static("isAnimEnable", &isAnimEnable)
        .Static("targetTime", &targetTime)
        .Static("isLevelStart", &isLevelStart)
        .Static("isLevelCompleted", &isLevelCompleted)
        .Static("isGameOver", &isGameOver)
        .Static("islevelcomplete", &islevelcomplete)
        .Static("PostAnimLevel", &PostAnimLevel)
        .Static("GameOver", &GameOver)
        .Static("Nos", &Nos)
        .Static("ControlHandeler", &ControlHandeler)
        .Static("CarId", &CarId)
        .Static("ModeId", &ModeId)
        .Static("CharachterId", &CharachterId)
        .Static("Checkpointindex", &Checkpointindex)
        .Static("MaxLevels", &MaxLevels)
        .Static("TargetTime", &TargetTime)
        .Static("IsTouchingToParking", &IsTouchingToParking)
        .Static("IsPlaneFyling", &IsPlaneFyling)
        .Static("onetime", &onetime)
        .Static("collisionSensor", &collisionSensor)
        .Static("collisionSensorDrop", &collisionSensorDrop)
        .Static("walking", &walking)
        .Static("startTime", &startTime)
        .Static("ParkingCounter", &ParkingCounter)
        .Static("CountDownTimer", &CountDownTimer)
        .Static("LevelFailed", &LevelFailed)
        .Static("LevelComplete", &LevelComplete)
        .Static("OneTime", &OneTime)
        .Static("OneTimeFail", &OneTimeFail)
        .Static("CharacterPrice", &CharacterPrice)
        .Static("LevelPrefs", &LevelPrefs)
        .Static("Gender", &Gender)
        .Static("GenderPronoun", &GenderPronoun)
        .Static("AnimOver", &AnimOver)
        .Static("FeederFound", &FeederFound)
        .Static("TotalCoins", &TotalCoins)
        .Static("TotalCandies", &TotalCandies)
        .Static("TotalToys", &TotalToys)
        .Static("PickedCoins", &PickedCoins)
        .Static("PickedCandies", &PickedCandies)
        .Static("PickedToys", &PickedToys)
        .Static("CharPrefs", &CharPrefs)
        .Static("ClotheInHand", &ClotheInHand)
        .Static("Cash", &Cash)
        .Static("InsideToilet", &InsideToilet)
        .Static("InsideBabyRoom", &InsideBabyRoom)
        .Static("InsideBedRoom", &InsideBedRoom)
        .Static("IsnideLivingRoomCorner", &IsnideLivingRoomCorner)
        .Static("NetConnected", &NetConnected)
        .StaticOperation("reset", &StaticVariables::reset);
}

}  // namespace bh
