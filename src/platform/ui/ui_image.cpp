/*
 * Keeps an image's fill fraction valid, takes the rect's size from the sprite, and exposes the
 * image to the registry by name. The bound fillAmount property writes through the same setter that
 * code calls, so both get the same checks.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene/scene_object.h"
#include "platform/system/log.h"
#include "platform/ui/rect_transform.h"

namespace bh {

void Image::SetFillAmount(float amount) {
    // std::clamp lets NaN through, because comparisons with it are false, so NaN is refused first
    // and the old amount stays.
    if (std::isnan(amount)) {
        Log::Warning("Image on " + (Owner() ? Owner()->Path() : std::string("?")) +
                     ": fill amount is not a number");
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

// Without a sprite or a RectTransform the size stays as it was, with a warning.
void Image::SetNativeSize() {
    std::string where = Owner() ? Owner()->Path() : std::string("?");
    if (!sprite) {
        Log::Warning("Image on " + where + " has no sprite to take its native size from");
        return;
    }
    RectTransform* rt = Owner() ? Owner()->Get<RectTransform>() : nullptr;
    if (!rt) {
        Log::Warning("Image on " + where + " has no RectTransform to size");
        return;
    }
    rt->sizeDelta = glm::vec2(float(sprite->width), float(sprite->height));
}

void Image::Bind(ClassBinder<Image>& b) {
    b.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property<float>(
            "fillAmount", [](const Image& i) { return i.FillAmount(); },
            [](Image& i, const float& v) { i.SetFillAmount(v); })
        .Operation("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace bh
