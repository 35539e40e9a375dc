#pragma once
// Where the cash of a watched rewarded video goes. The services know nothing of how the game
// keeps the player's cash: the gameplay core registers the payer when its classes are registered,
// and the reward panel's Collect hands it the amount.

#include <functional>

namespace bh {

class RewardPayer {
  public:
    using Payer = std::function<void(int cash)>;

    // One payer at a time; an empty one takes it away.
    static void Register(Payer payer);
    // Pays through the registered payer; with none registered the reward is lost, and the log
    // says so.
    static void Pay(int cash);

  private:
    static inline Payer payer_;
};

}  // namespace bh
