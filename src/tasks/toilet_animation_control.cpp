/*
 * Shows the model of the chosen character on the first frame and hides it once AnimOver is set.
 * Both steps find the model through ChosenBaby.
 */
#include "tasks/toilet_animation_control.h"

#include "core/static_variables.h"
#include "engine/log.h"

namespace bh {

SceneObject* ToiletAnimationControl::ChosenBaby() const {
    const int id = StaticVariables::CharachterId;
    // An id outside the list gives nullptr, which callers must check.
    if (id < 0 || id >= int(Babies.size())) return nullptr;
    return Babies[std::size_t(id)].get();
}

void ToiletAnimationControl::OnFirstFrame() {
    SceneObject* baby = ChosenBaby();
    if (!baby) {
        Log::Warning("ToiletAnimationControl on " + Owner()->Path() +
                     ": no baby model for character " +
                     std::to_string(StaticVariables::CharachterId));
        return;
    }
    baby->SetActive(true);
}

void ToiletAnimationControl::OnFrame() {
    // The hide repeats each frame while the flag stays set.
    if (!StaticVariables::AnimOver) return;
    if (SceneObject* baby = ChosenBaby()) baby->SetActive(false);
}

void ToiletAnimationControl::Bind(ClassBinder<ToiletAnimationControl>& b) {
    b.Field("Babies", &ToiletAnimationControl::Babies);
}

}  // namespace bh
