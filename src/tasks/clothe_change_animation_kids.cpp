/*
 * Gives a model the controller's BoyMat once, on its first frame, and only on level 5; it is the
 * same material and slot that BabyTrigger puts on the baby itself. The model must carry the
 * renderer on its own object.
 */
#include "tasks/clothe_change_animation_kids.h"

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace bh {

void ClotheChangeAnimationKids::OnFirstFrame() {
    SceneObject* holder = Engine::Get().FindWithTag("GameController");
    main = holder ? holder->Get<GameController>() : nullptr;
    if (StaticVariables::levelId != 5) return;
    MeshRenderer* renderer = Owner()->Get<MeshRenderer>();
    if (!main || !renderer) {
        Log::Warning("ClotheChangeAnimationKids on " + Owner()->Path() +
                     ": needs a level controller and a renderer to change the clothes");
        return;
    }
    renderer->SetMaterial(0, main->BoyMat);
}

}  // namespace bh
