/*
 * Adds a reward to the stored cash and reports the balance before and after it to the ledger.
 */
#include "core/reward_cash.h"

#include "core/cash_ledger.h"
#include "core/static_variables.h"
#include "engine/storage.h"
#include "services/saturating_count.h"

namespace bh {

void RewardCash::Pay(int cash) {
    PersistentStore& store = PersistentStore::Main();
    const int before = store.GetInt(StaticVariables::Cash);
    // A plain int sum could overflow on a large balance.
    const int after = SaturatingCount::Add(before, cash);
    store.SetInt(StaticVariables::Cash, after);
    CashLedger::Report(CashReason::RewardCollected, before, after);
}

}  // namespace bh
