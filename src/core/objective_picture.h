#pragma once
// Shows the current target of the level as a picture beside the objective text, so a child who
// cannot read yet knows where to go: the feeder, the clothes, the washing machine, the wardrobe,
// the toilet, the wash basin, the bath, the things to collect, and the bed at the end. The same
// table names the picture that marks the target in the house (TargetPicture).

#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class Image;

class ObjectivePicture : public Behaviour {
  public:
    Ref<Image> Picture;  // the image that shows the target

    void OnEnable() override;
    void OnFrame() override;

    // The icon of the step `step` (the objective step, ParkingCounter) of level `levelId`, as its
    // name without the "icon_" of its sprite; empty for a level or step that has none.
    static std::string TargetOf(int levelId, int step);
    // "icon_" + TargetOf, or empty.
    static std::string SpriteOf(int levelId, int step);

    static void Bind(ClassBinder<ObjectivePicture>& b);

  private:
    void Show();

    int shownLevel_ = -1;
    int shownStep_ = -1;
};

}  // namespace bh
