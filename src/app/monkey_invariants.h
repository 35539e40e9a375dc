#pragma once
// The rules the game must keep whatever the player does, checked by the monkey tester between
// its steps and after every frame: the level and baby while a level runs, the cash (stored and
// shown) and who may change it, a completed level paying its award once and unlocking the next
// level only, the cash never lower after a win, ownership and unlocked levels that only grow by
// their own rules,
// the time scale, and no error line the game is not meant to write.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/cash_ledger.h"
#include "platform/scene/object.h"

namespace bh {

class CashDisplay;

class MonkeyInvariants {
  public:
    static constexpr int kCashPerPickUp = 5;
    static constexpr int kCharacters = 10;
    static constexpr int kLevels = 10;
    // A load requested and not taken effect after this many frames never will.
    static constexpr int kLoadFrames = 600;
    // A level seen complete has paid its award within this many frames.
    static constexpr int kAwardFrames = 60;

    MonkeyInvariants() = default;
    ~MonkeyInvariants();
    MonkeyInvariants(const MonkeyInvariants&) = delete;
    MonkeyInvariants& operator=(const MonkeyInvariants&) = delete;

    // Takes the store as it is as the starting point and listens to the cash writers.
    void Start();
    // Each returns the broken rule, or "" when all hold. AfterFrame also checks what only a
    // frame settles (the shown cash, the time scale, loads, log lines).
    std::string AfterStep();
    std::string AfterFrame();

    // The error lines the game writes by design (a missing internet, an ad not ready...).
    static bool AllowedError(const std::string& line);
    // Something the player's steps changed that counts as progress (for the stuck detector).
    std::uint64_t ProgressMarks() const { return progressMarks_; }
    // What the run went through: scenes entered, cash changes by writer, levels completed.
    std::string Summary() const;

  private:
    void OnCashChange(const CashChange& change);
    std::string CheckCashWriter(const CashChange& change);
    std::string CheckReset();
    std::string CheckStoredCash();
    std::string CheckLevels();
    std::string CheckOwnership();
    std::string CheckGameState() const;
    std::string CheckAwardPaid();
    std::string CheckShownCash();
    std::string CheckLog();
    void CountRewards();
    void NoteScene();

    int cash_ = 0;                          // the stored cash as the writers left it
    std::vector<int> cashHeld_;             // every value the stored cash had since the last frame
    int levels_ = 0;                        // the stored highest level, 0 while absent
    std::array<int, kCharacters> owned_{};  // -1 absent, else the stored value
    std::array<bool, kCharacters> bought_{};
    bool awardSinceCheck_ = false;
    int awardsThisLevel_ = 0;
    int framesUnpaid_ = 0;  // frames a complete level has gone without its award
    int winCash_ = -1;      // the cash the last win left, until a purchase spends it; -1: none
    std::map<int, int> levelsWon_;
    int rewardsEarned_ = 0;
    int rewardsCollected_ = 0;
    bool menusChoseBaby_ = false;
    std::uint64_t loadCount_ = 0;
    int framesLoadPending_ = 0;
    std::uint64_t logSeq_ = 0;
    std::uint64_t rewardSeq_ = 0;
    std::uint64_t progressMarks_ = 0;
    std::string broken_;  // found while a writer ran; reported at the next check
    std::vector<Ref<CashDisplay>> displays_;  // cash displays live at the last frame
    std::map<std::string, int> scenesEntered_;
    std::map<CashReason, int> cashChanges_;
};

}  // namespace bh
