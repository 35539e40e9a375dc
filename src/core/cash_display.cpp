/*
 * Copies counts into HUD texts at each frame. Cash comes from the persistent store and the coin,
 * candy and toy counts from shared static variables, so code that changes them need not notify
 * this class. Four switches choose which texts are written.
 */
#include "core/cash_display.h"

#include <string>

#include "core/static_variables.h"
#include "engine/storage.h"
#include "engine/ui.h"

namespace bh {
namespace {

// A text that is not set is skipped, so a switch may be on with only one of its two texts present.
void Write(const Ref<Text>& text, int value) {
    if (text) text->SetText(std::to_string(value));
}

}  // namespace

void CashDisplay::OnFrame() {
    using SV = StaticVariables;
    // SV::Cash is the key of the stored balance, not the amount.
    if (CashDisp) Write(Cashtext, PersistentStore::Main().GetInt(SV::Cash));
    if (CoinCounter) {
        Write(TotalCoins, SV::TotalCoins);
        Write(PickedCoins, SV::PickedCoins);
    }
    if (CandyCounter) {
        Write(TotalCandies, SV::TotalCandies);
        Write(PickedCandies, SV::PickedCandies);
    }
    if (ToyCounter) {
        Write(TotalToys, SV::TotalToys);
        Write(PickedToys, SV::PickedToys);
    }
}

void CashDisplay::Bind(ClassBinder<CashDisplay>& b) {
    b.Field("CashDisp", &CashDisplay::CashDisp)
        .Field("CoinCounter", &CashDisplay::CoinCounter)
        .Field("CandyCounter", &CashDisplay::CandyCounter)
        .Field("ToyCounter", &CashDisplay::ToyCounter)
        .Field("TotalCoins", &CashDisplay::TotalCoins)
        .Field("PickedCoins", &CashDisplay::PickedCoins)
        .Field("TotalToys", &CashDisplay::TotalToys)
        .Field("PickedToys", &CashDisplay::PickedToys)
        .Field("TotalCandies", &CashDisplay::TotalCandies)
        .Field("PickedCandies", &CashDisplay::PickedCandies)
        .Field("Cashtext", &CashDisplay::Cashtext);
}

}  // namespace bh
