#pragma once
// The writers of the player's cash (level award, coin pick-up, rewarded-video collection,
// character purchase, a progress reset) tell the ledger about every change they store, so a
// listener can check each change against the rule of the writer that made it (the monkey tester
// does). With no listener a report costs nothing, and nothing is kept.

#include <functional>

namespace bh {

enum class CashReason { LevelAward, PickUp, RewardCollected, Purchase, ProgressReset };

struct CashChange {
    CashReason reason = CashReason::LevelAward;
    int before = 0;  // the stored cash the writer read
    int after = 0;   // the stored cash the writer wrote
    int item = -1;   // the character bought; -1 for the other writers
};

class CashLedger {
  public:
    using Listener = std::function<void(const CashChange&)>;

    static void Report(CashReason reason, int before, int after, int item = -1);
    // One listener at a time; an empty one stops listening.
    static void SetListener(Listener listener);
    static const char* ReasonName(CashReason reason);

  private:
    static inline Listener listener_;
};

}  // namespace bh
