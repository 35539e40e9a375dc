#pragma once
// The price label on the price tag of a locked character; it also keeps CharacterPrice current
// for the buy button. It runs only while the tag is shown.

#include <vector>

#include "platform/behaviour.h"
#include "platform/registry.h"
#include "platform/ui_text.h"

namespace bh {

class PriceChange : public Behaviour {
  public:
    Ref<Text> Price;
    std::vector<int> CharacterPrices;  // entry id - 1: the price of character id (1 to 9)

    void OnFrame() override;

    static void Bind(ClassBinder<PriceChange>& b);

  private:
    int warnedFor_ = -1;  // the character whose missing price was reported last
};

}  // namespace bh
