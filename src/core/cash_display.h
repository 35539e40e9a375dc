#pragma once
// Keeps the HUD's cash balance and its coin, toy and candy counters up to date every frame. A
// scene may hold several, each with its own switches (one on the cash panel, one per counter).

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class Text;

class CashDisplay : public Behaviour {
  public:
    bool CashDisp = false;
    bool CoinCounter = false;
    bool CandyCounter = false;
    bool ToyCounter = false;
    Ref<Text> TotalCoins;
    Ref<Text> PickedCoins;
    Ref<Text> TotalToys;
    Ref<Text> PickedToys;
    Ref<Text> TotalCandies;
    Ref<Text> PickedCandies;
    Ref<Text> Cashtext;

    void OnFrame() override;

    static void Bind(ClassBinder<CashDisplay>& b);
};

}  // namespace bh
