/*
 * Holds one callback for the whole game and hands it reward cash; a reward paid before Register is
 * logged and dropped, not queued.
 */
#include "services/reward_payer.h"

#include <string>
#include <utility>

#include "engine/log.h"

namespace bh {

void RewardPayer::Register(Payer payer) {
    payer_ = std::move(payer);
}

void RewardPayer::Pay(int cash) {
    if (!payer_) {
        Log::Error("No payer registered for rewards: the reward of " + std::to_string(cash) +
                   " cash is lost");
        return;
    }
    payer_(cash);
}

}  // namespace bh
