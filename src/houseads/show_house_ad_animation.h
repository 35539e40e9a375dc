#pragma once
// Opens and closes the animated house-ad panel. It lives on the object of the house-ad catalogue
// (or of the house-ad list), whose shows open it; the panel's close button closes it.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ShowHouseAdAnimation : public Behaviour {
  public:
    // The animated panel; its Animator has the triggers "ShowPanel" and "HidePanel".
    Ref<SceneObject> adPanel;

    void OnOpenBtnClick();
    void OnCloseBtnClick();
    void DisableAd();

    static void Bind(ClassBinder<ShowHouseAdAnimation>& b);

  private:
    void Trigger(const char* name);
};

}  // namespace bh
