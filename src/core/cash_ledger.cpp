/*
 * Passes each reported cash change to a single static listener within the writer's own call; the
 * figures are neither stored nor checked here.
 */
#include "core/cash_ledger.h"

#include <utility>

namespace bh {

void CashLedger::Report(CashReason reason, int before, int after, int item) {
    if (listener_) listener_(CashChange{reason, before, after, item});
}

void CashLedger::SetListener(Listener listener) {
    listener_ = std::move(listener);
}

const char* CashLedger::ReasonName(CashReason reason) {
    switch (reason) {
        case CashReason::LevelAward:
            return "level award";
        case CashReason::PickUp:
            return "pick-up";
        case CashReason::RewardCollected:
            return "rewarded-video collection";
        case CashReason::Purchase:
            return "character purchase";
        case CashReason::ProgressReset:
            return "progress reset";
    }
    // Reached only by a value outside the named reasons, such as one cast from a number.
    return "unknown";
}

}  // namespace bh
