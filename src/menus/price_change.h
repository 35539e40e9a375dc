#pragma once
// The price label on the price tag of a locked character; it also keeps CharacterPrice current
// for the buy button. The selection screen asks it for the new price as soon as the character
// on screen changes, so a tap on Buy in the very next frame pays the right amount.

#include <optional>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace bh {

class PriceChange : public Behaviour {
  public:
    Ref<Text> Price;
    std::vector<int> CharacterPrices;  // entry id - 1: the price of character id (1 to 9)

    void OnFrame() override;

    // The price of character id: 0 for the first baby, which is free; nothing when the table
    // has no usable entry for it.
    std::optional<int> PriceOf(int id) const;
    // Takes the price of the character on screen (CharachterId) into CharacterPrice and the
    // label. False, with one warning per character, when it has no price; CharacterPrice then
    // keeps its value and the caller must not sell.
    bool UpdatePrice();

    static void Bind(ClassBinder<PriceChange>& b);

  private:
    int warnedFor_ = -1;  // the character whose missing price was reported last
};

}  // namespace bh
