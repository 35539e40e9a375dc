/*
 * Writes the configured opacity to the image on bg again each frame, so that other colour changes
 * do not last.
 */
#include "tasks/opacity_change.h"

#include "engine/ui.h"
#include "tasks/extensions.h"

namespace bh {

void OpacityChange::OnFrame() {
    Extensions::SetTransparency(bg ? bg->Get<Image>() : nullptr, TransperancyRate);
}

void OpacityChange::Bind(ClassBinder<OpacityChange>& b) {
    b.Field("TransperancyRate", &OpacityChange::TransperancyRate).Field("bg", &OpacityChange::bg);
}

}  // namespace bh
