#pragma once
// The one process-wide record of game state: menu choices, per-level flags and counters, pronouns
// and the names of the progress keys. It outlives scene loads.

#include <string>

#include "engine/reflection.h"

namespace bh {

class StaticVariables {
  public:
    static inline float LeftRight = 0;
    static inline float Speed = 0;
    static inline float Reverse = 0;
    static inline bool IsReversing = false;
    static inline bool isObjective = false;
    static inline bool isStairng = false;
    static inline int Selectid = 0;
    static inline int levelId = 10;
    static inline bool isStartArrow = true;
    static inline bool isAnimEnable = false;
    static inline float targetTime = 0;
    static inline bool isLevelStart = false;
    static inline bool isLevelCompleted = false;
    static inline bool isGameOver = false;
    static inline bool islevelcomplete = false;
    static inline bool PostAnimLevel = false;
    static inline bool GameOver = false;
    static inline bool Nos = false;
    static inline bool ControlHandeler = true;
    static inline int CarId = 0;
    static inline int ModeId = 0;
    static inline int CharachterId = 1;
    static inline int Checkpointindex = 0;
    static inline int MaxLevels = 0;
    static inline float TargetTime = 0;
    static inline bool IsTouchingToParking = false;
    static inline bool IsPlaneFyling = false;
    static inline bool onetime = false;
    static inline bool collisionSensor = false;
    static inline bool collisionSensorDrop = false;
    static inline bool walking = false;
    static inline bool startTime = false;
    static inline int ParkingCounter = 0;
    static inline float CountDownTimer = 0;
    static inline bool LevelFailed = false;
    static inline bool LevelComplete = false;
    static inline bool OneTime = false;
    static inline bool OneTimeFail = false;
    static inline int CharacterPrice = 0;
    static inline std::string LevelPrefs = "Levels";
    static inline std::string Gender;         // absent until the first level start
    static inline std::string GenderPronoun;  // absent until the first level start
    static inline bool AnimOver = false;
    static inline bool FeederFound = false;
    static inline int TotalCoins = 0;
    static inline int TotalCandies = 0;
    static inline int TotalToys = 0;
    static inline int PickedCoins = 0;
    static inline int PickedCandies = 0;
    static inline int PickedToys = 0;
    static inline std::string CharPrefs = "Chars";
    static inline bool ClotheInHand = false;
    static inline std::string Cash = "Cash";
    static inline bool InsideToilet = false;
    static inline bool InsideBabyRoom = false;
    static inline bool InsideBedRoom = false;
    static inline bool IsnideLivingRoomCorner = false;
    static inline bool NetConnected = false;

    // Clears the per-level part of the record and restores normal speed.
    static void reset();
    // Every field back to its value at program start (a fresh process, for tests).
    static void RestoreStartValues();

    static void Bind(ClassBinder<StaticVariables>& b);
};

}  // namespace bh
