/*
 * Every frame, and whenever the selection screen asks, the price of the character in
 * StaticVariables::CharachterId is copied to StaticVariables::CharacterPrice and written on the
 * label.
 */
#include "menus/price_change.h"

#include <string>

#include "core/static_variables.h"
#include "engine/log.h"

namespace bh {

void PriceChange::OnFrame() {
    UpdatePrice();
}

std::optional<int> PriceChange::PriceOf(int id) const {
    if (id == 0) return 0;
    // The table begins with character 1: id 1 reads entry 0 and id 9 entry 8.
    const int entry = id - 1;
    if (entry < 0 || entry >= int(CharacterPrices.size())) return std::nullopt;
    const int price = CharacterPrices[std::size_t(entry)];
    // A negative price would pay the player for buying.
    if (price < 0) return std::nullopt;
    return price;
}

bool PriceChange::UpdatePrice() {
    const int id = StaticVariables::CharachterId;
    const std::optional<int> price = PriceOf(id);
    if (price) {
        StaticVariables::CharacterPrice = *price;
        // Forgets the last report, so a character without a price is reported again after a priced
        // one was shown. Without this record OnFrame would log the warning every frame.
        warnedFor_ = -1;
    } else if (warnedFor_ != id) {
        Log::Warning("PriceChange on " + Owner()->Path() + ": no price for character " +
                     std::to_string(id));
        warnedFor_ = id;
    }
    if (Price) Price->SetText("PRICE: " + std::to_string(StaticVariables::CharacterPrice) + " $");
    return price.has_value();
}

void PriceChange::Bind(ClassBinder<PriceChange>& b) {
    b.Field("Price", &PriceChange::Price)
        .Field("CharacterPrices", &PriceChange::CharacterPrices)
        .Operation("UpdatePrice", &PriceChange::UpdatePrice);
}

}  // namespace bh
