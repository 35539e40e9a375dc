#pragma once
// An image widget: a sprite (or a plain rectangle) tinted by a colour. It takes touches unless
// told not to; switched off it is neither drawn nor touched.

#include <glm/glm.hpp>
#include <memory>

#include "../scene/assets.h"
#include "../scene/component.h"
#include "../scene/registry.h"

namespace bh {

class Image : public Component {
  public:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    bool preserveAspect = false;  // drawn inside the rect at the sprite's proportions

    // How much of the image is drawn, 0..1 (a progress bar); values outside are clamped.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    static void Bind(ClassBinder<Image>& b);

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace bh
