#include "core/objective_picture.h"

#include <array>
#include <vector>

#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace bh {
namespace {

// Each level's chain of targets, one per objective step; every chain ends at the bed.
const std::array<std::vector<const char*>, 10> kChains = {{
    {"toilet", "wash_basin", "bed"},
    {"toy_car", "toilet", "wash_basin", "bed"},
    {"bottle", "toilet", "wash_basin", "bed"},
    {"clothes", "washing_machine", "wash_basin", "bed"},
    {"wardrobe", "washing_machine", "wash_basin", "bed"},
    {"coin", "bed"},
    {"teddy", "wash_basin", "bed"},
    {"bath", "bed"},
    {"candy", "wash_basin", "bed"},
    {"bottle", "toilet", "bath", "bed"},
}};

}  // namespace

std::string ObjectivePicture::TargetOf(int levelId, int step) {
    if (levelId < 1 || levelId > int(kChains.size()) || step < 0) return {};
    const auto& chain = kChains[std::size_t(levelId - 1)];
    // Past the last step the level is over; the bed stays up until the dialogs take over.
    return chain[std::size_t(std::min(step, int(chain.size()) - 1))];
}

std::string ObjectivePicture::SpriteOf(int levelId, int step) {
    const std::string target = TargetOf(levelId, step);
    return target.empty() ? target : "icon_" + target;
}

void ObjectivePicture::OnEnable() {
    Show();
}

void ObjectivePicture::OnFrame() {
    Show();
}

void ObjectivePicture::Show() {
    if (!Picture) return;
    // Only a new step looks the picture up again: the steady frame builds no names.
    if (shownLevel_ == StaticVariables::levelId && shownStep_ == StaticVariables::ParkingCounter)
        return;
    shownLevel_ = StaticVariables::levelId;
    shownStep_ = StaticVariables::ParkingCounter;
    const std::string name = SpriteOf(shownLevel_, shownStep_);
    std::shared_ptr<Sprite> sprite = name.empty() ? nullptr : Assets::FindSprite(name);
    if (!name.empty() && !sprite) Log::Warning("ObjectivePicture: no sprite named " + name);
    Picture->sprite = sprite;
    Picture->SetEnabled(sprite != nullptr);
}

void ObjectivePicture::Bind(ClassBinder<ObjectivePicture>& b) {
    b.Field("Picture", &ObjectivePicture::Picture);
}

}  // namespace bh
