#pragma once
// The core's side of a collected rewarded video: the reward goes into the player's stored cash
// (held at the top of its range) and the cash ledger hears of the change. Registered with the
// services' RewardPayer by RegisterCoreClasses.

namespace bh {

class RewardCash {
  public:
    static void Pay(int cash);
};

}  // namespace bh
