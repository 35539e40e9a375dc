/*
 * Writes the opacity as given, without clamping, and leaves the other colour channels alone.
 */
#include "tasks/extensions.h"

#include "engine/ui.h"

namespace bh {

void Extensions::SetTransparency(Image* p_image, float p_transparency) {
    if (!p_image) return;
    p_image->color.a = p_transparency;
}

}  // namespace bh
