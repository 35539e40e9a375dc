#include "tasks/extensions.h"

#include "platform/ui/ui_image.h"

namespace bh {

void Extensions::SetTransparency(Image* p_image, float p_transparency) {
    if (!p_image) return;
    p_image->color.a = p_transparency;
}

}  // namespace bh
