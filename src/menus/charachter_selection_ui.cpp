/*
 * Steps counter through characters 0 to 9 and mirrors it into StaticVariables::CharachterId, which
 * the price lookup, the Play check and the purchase read. A move swaps the models and calls
 * UnlockClearButtons, which sets the lock widgets from the stored ownership and refreshes the
 * price. Buying checks ownership, then price, then cash before it writes to the store. Play goes
 * on to the level selection only with an owned character.
 */
#include "menus/charachter_selection_ui.h"

#include <string>

#include "core/cash_ledger.h"
#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/timing.h"
#include "menus/price_change.h"
#include "services/ads_mediator.h"
#include "services/ads_type.h"

namespace bh {

// The key is the CharPrefs prefix with the character's number appended, one stored integer per
// character. Changing its form would lose sight of purchases already saved.
std::string CharachterSelectionUI::OwnershipKey(int character) {
    return StaticVariables::CharPrefs + std::to_string(character);
}

bool CharachterSelectionUI::IsOwned(int character) {
    return PersistentStore::Main().GetInt(OwnershipKey(character)) == 1;
}

void CharachterSelectionUI::OnFirstFrame() {
    Time::SetScale(1.0f);
    // The scene opens on character 0, the first one.
    Previous->SetActive(false);
    // Must come before UpdatePrice, because PriceChange looks the price up by CharachterId, which
    // may still hold the choice of an earlier visit.
    StaticVariables::CharachterId = counter;
    UpdatePrice();
    // An interstitial closed in the menus must not lead to the rating prompt.
    Ads_Mediator::Is_level_Completed = false;
}

void CharachterSelectionUI::ShowModel(int character, bool shown) {
    // A short Charachters list costs only the picture: the move goes on, and the character can
    // still be priced and bought.
    if (character < 0 || character >= int(Charachters.size())) {
        Log::Error("CharachterSelectionUI on " + Owner()->Path() + " has no model for character " +
                   std::to_string(character) + " (" + std::to_string(Charachters.size()) +
                   " in Charachters)");
        return;
    }
    Charachters[std::size_t(character)]->SetActive(shown);
}

bool CharachterSelectionUI::CanMove(int step) const {
    // From character 9 a step of +1 gives 10 and is refused, as is -1 from character 0.
    const int to = counter + step;
    if (to >= 0 && to < kCharacterCount) return true;
    // The buttons are hidden at either end; only a script can get here.
    Log::Warning("CharachterSelectionUI: there is no character " + std::to_string(to));
    return false;
}

void CharachterSelectionUI::NextButtonPressed() {
    if (!CanMove(+1)) return;
    // Hidden while counter still names the old model, so the increment has to stand between the
    // two ShowModel calls.
    ShowModel(counter, false);
    counter++;
    StaticVariables::CharachterId = counter;
    ShowModel(counter, true);
    Previous->SetActive(true);
    // Needs the new CharachterId, since both the ownership and the price are looked up by it.
    UnlockClearButtons();
    if (counter == kCharacterCount - 1) Next->SetActive(false);
}

void CharachterSelectionUI::PreviousButtonPressed() {
    if (!CanMove(-1)) return;
    ShowModel(counter, false);
    counter--;
    StaticVariables::CharachterId = counter;
    ShowModel(counter, true);
    Next->SetActive(true);
    UnlockClearButtons();
    if (counter == 0) {
        Previous->SetActive(false);
        Next->SetActive(true);
    }
}

void CharachterSelectionUI::UnlockClearButtons() {
    const int id = StaticVariables::CharachterId;
    // An id outside 0 to 9 leaves the widgets and the price as they were.
    if (id < 0 || id >= kCharacterCount) return;
    const bool locked = !IsOwned(id);
    Lock->SetActive(locked);
    PriceTag->SetActive(locked);
    UnlockButton->SetActive(locked);
    // The price follows the character at once, not on the label's next tick: a Buy tap in the
    // frame after Next must not pay the previous character's price.
    UpdatePrice();
}

// Null, after an error in the log, when the price tag or its PriceChange is missing; callers have
// to check.
PriceChange* CharachterSelectionUI::Prices() const {
    PriceChange* prices = PriceTag ? PriceTag->Get<PriceChange>() : nullptr;
    if (!prices)
        Log::Error("CharachterSelectionUI on " + Owner()->Path() +
                   ": no PriceChange on the price tag");
    return prices;
}

// False means that CharacterPrice may still hold another character's amount and must not be
// charged.
bool CharachterSelectionUI::UpdatePrice() const {
    PriceChange* prices = Prices();
    return prices && prices->UpdatePrice();
}

void CharachterSelectionUI::PlayButtonPressed() {
    if (!IsOwned(StaticVariables::CharachterId)) {
        CharcterLockedInst->SetActive(true);
        return;
    }
    Loading->SetActive(true);
    // A stored value of 0 or 1 skips the interstitial; the level selection is loaded either way,
    // also without a mediator.
    if (PersistentStore::Main().GetInt(StaticVariables::LevelPrefs) >= 2) {
        if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get())
            ads->Call_AbMob(Ads_Type::Show_Interstitial);
        else
            Log::Warning("CharachterSelectionUI: no Ads_Mediator to show an interstitial");
    }
    Engine::Get().RequestLoad("LevelSelection");
}

void CharachterSelectionUI::OkButtonCharLockedInstPressed() {
    CharcterLockedInst->SetActive(false);
}

void CharachterSelectionUI::BackButtonPressed() {
    Loading->SetActive(true);
    Engine::Get().RequestLoad("MainMenu");
}

void CharachterSelectionUI::BuyButtonPressed() {
    const int id = StaticVariables::CharachterId;
    PersistentStore& store = PersistentStore::Main();
    // A second tap after the purchase ends here and charges nothing.
    if (store.GetInt(OwnershipKey(id)) != 0) return;
    // Asked again here, so that nothing but the price of the character on screen is charged.
    if (!UpdatePrice()) {
        Log::Error("CharachterSelectionUI: character " + std::to_string(id) +
                   " has no price; nothing bought");
        return;
    }
    // Read only after UpdatePrice succeeded, which has just written it for this character.
    const int price = StaticVariables::CharacterPrice;
    const int cash = store.GetInt(StaticVariables::Cash);
    // The exact amount is enough: with 500 cash a price of 500 leaves 0, while a price of 501
    // opens the dialog and leaves the store untouched.
    if (cash < price) {
        ShowCashDialog(true);
        return;
    }
    // One commit for both: a crash between two writes would take the cash and keep the baby.
    store.SetInts({{StaticVariables::Cash, cash - price}, {OwnershipKey(id), 1}});
    CashLedger::Report(CashReason::Purchase, cash, cash - price, id);
    // Reads the ownership back from the store, so the lock, the tag and the buy button vanish at
    // once.
    UnlockClearButtons();
}

void CharachterSelectionUI::NotEnoughCashInstOkPressed() {
    ShowCashDialog(false);
}

// The three buttons are hidden exactly while the dialog is shown, so opening and closing must both
// go through here.
void CharachterSelectionUI::ShowCashDialog(bool shown) {
    PlayButton->SetActive(!shown);
    PauseButton->SetActive(!shown);
    UpperWatchVideoButton->SetActive(!shown);
    NotEnoughCashInst->SetActive(shown);
}

void CharachterSelectionUI::Bind(ClassBinder<CharachterSelectionUI>& b) {
    using C = CharachterSelectionUI;
    b.Field("Next", &C::Next)
        .Field("Previous", &C::Previous)
        .Field("Charachters", &C::Charachters)
        .Field("CharcterLockedInst", &C::CharcterLockedInst)
        .Field("Lock", &C::Lock)
        .Field("PriceTag", &C::PriceTag)
        .Field("UnlockButton", &C::UnlockButton)
        .Field("NotEnoughCashInst", &C::NotEnoughCashInst)
        .Field("PlayButton", &C::PlayButton)
        .Field("PauseButton", &C::PauseButton)
        .Field("UpperWatchVideoButton", &C::UpperWatchVideoButton)
        .Field("Loading", &C::Loading)
        .Operation("NextButtonPressed", &C::NextButtonPressed)
        .Operation("PreviousButtonPressed", &C::PreviousButtonPressed)
        .Operation("PlayButtonPressed", &C::PlayButtonPressed)
        .Operation("OkButtonCharLockedInstPressed", &C::OkButtonCharLockedInstPressed)
        .Operation("BackButtonPressed", &C::BackButtonPressed)
        .Operation("BuyButtonPressed", &C::BuyButtonPressed)
        .Operation("NotEnoughCashInstOkPressed", &C::NotEnoughCashInstOkPressed)
        .Operation("UnlockClearButtons", &C::UnlockClearButtons);
}

}  // namespace bh
