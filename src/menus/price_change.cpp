#include "menus/price_change.h"

#include <string>

#include "core/static_variables.h"
#include "platform/log.h"

namespace bh {

void PriceChange::OnFrame() {
    // The label shows the price found in the previous frame, so after a change of character it
    // is right from the next frame on; the buy button always sees the current price.
    Price->SetText("PRICE: " + std::to_string(StaticVariables::CharacterPrice) + " $");
    const int id = StaticVariables::CharachterId;
    const int entry = id - 1;
    if (entry >= 0 && entry < int(CharacterPrices.size())) {
        StaticVariables::CharacterPrice = CharacterPrices[std::size_t(entry)];
        return;
    }
    if (warnedFor_ != id)
        Log::Warning("PriceChange on " + Owner()->Path() + ": no price for character " +
                     std::to_string(id));
    warnedFor_ = id;
}

void PriceChange::Bind(ClassBinder<PriceChange>& b) {
    b.Field("Price", &PriceChange::Price).Field("CharacterPrices", &PriceChange::CharacterPrices);
}

}  // namespace bh
