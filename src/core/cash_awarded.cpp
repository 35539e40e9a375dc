/*
 * Takes the award of the current level from the game controller once, then moves the shown number
 * towards it at each frame. If no award is found, the target keeps the value it had, 0 by default,
 * and the frame callback still writes the text.
 */
#include "core/cash_awarded.h"

#include <string>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "services/saturating_count.h"

namespace bh {

void CashAwarded::OnFirstFrame() {
    GameController* controller = GameController::Instance();
    // Levels count from 1 and the award list from 0, so level 3 reads entry 2.
    const int index = StaticVariables::levelId - 1;
    if (!controller || index < 0 || index >= int(controller->LevelAwardCash.size())) {
        Log::Error("CashAwarded: no award of level " + std::to_string(StaticVariables::levelId) +
                   " to count (no GameController, or no LevelAwardCash entry)");
        return;
    }
    TargetValue = controller->LevelAwardCash[std::size_t(index)];
}

// Per frame, not per second: an odd award overshoots by one for a frame, then settles.
void CashAwarded::OnFrame() {
    // With an award of 5 the text shows 2, 4, 6 and then 5.
    if (CurrentValue < TargetValue)
        CurrentValue = SaturatingCount::Add(CurrentValue, 2);
    else
        CurrentValue = TargetValue;
    if (CashAward) CashAward->SetText(std::to_string(CurrentValue));
}

void CashAwarded::Bind(ClassBinder<CashAwarded>& b) {
    b.Field("CashAward", &CashAwarded::CashAward)
        .Field("TargetValue", &CashAwarded::TargetValue)
        .Field("CurrentValue", &CashAwarded::CurrentValue);
}

}  // namespace bh
