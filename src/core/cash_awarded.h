#pragma once
// Counts the level's cash award up from zero on a text, two a frame, when the completion dialog
// shows it.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class Text;

class CashAwarded : public Behaviour {
  public:
    Ref<Text> CashAward;
    int TargetValue = 0;   // the award of the level, set on the first frame
    int CurrentValue = 0;  // what the text shows

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Bind(ClassBinder<CashAwarded>& b);
};

}  // namespace bh
