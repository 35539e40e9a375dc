/*
 * Floats a picture board over the guidance marker of the pending step and turns it to the camera.
 * Each late frame looks up the marker, shows or hides the board to match, and changes the picture
 * only when the level or step differs from the last one shown. The controller is found once, on
 * the first frame; without it no marker is found and the board stays hidden.
 */
#include "tasks/target_picture.h"

#include <string>

#include "core/game_controller.h"
#include "core/objective_picture.h"
#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "tasks/activator.h"

namespace bh {

void TargetPicture::OnFirstFrame() {
    SceneObject* holder = Engine::Get().FindWithTag("GameController");
    main = holder ? holder->Get<GameController>() : nullptr;
    if (!main) Log::Warning("TargetPicture on " + Owner()->Path() + ": no level controller");
    if (Board) Board->SetActive(false);
}

// The marker the level's Activator shows for the pending step, or nullptr.
SceneObject* TargetPicture::CurrentMarker() {
    if (!main || !main->CurrentLevel) return nullptr;
    // The Activator is searched for only when the level root changes. A search that finds none is
    // remembered as well, and not repeated for the same root.
    if (markersOf.get() != main->CurrentLevel.get()) {
        markersOf = main->CurrentLevel;
        markers = main->CurrentLevel->GetInChildren<Activator>(true);
    }
    if (!markers) return nullptr;
    const int step = StaticVariables::ParkingCounter;
    if (step < 0 || step >= int(markers->Parkings.size())) return nullptr;
    SceneObject* marker = markers->Parkings[std::size_t(step)].get();
    // A marker that exists but is not active in the scene counts as no target.
    return marker && marker->ActiveInScene() ? marker : nullptr;
}

void TargetPicture::OnLateFrame() {
    if (!Board) return;
    SceneObject* marker = CurrentMarker();
    SceneObject* camera = main ? main->MainCamera.get() : nullptr;
    if (Board->ActiveSelf() != (marker != nullptr)) Board->SetActive(marker != nullptr);
    if (!marker) return;
    if (shownLevel_ != StaticVariables::levelId || shownStep_ != StaticVariables::ParkingCounter)
        ShowTarget(StaticVariables::levelId, StaticVariables::ParkingCounter);
    const glm::vec3 at = marker->Position() + glm::vec3(0.0f, Height, 0.0f);
    Board->SetPosition(at);
    // The board's face looks along -Z: its +Z points away from the camera.
    if (camera) Board->LookAt(at + (at - camera->Position()));
}

void TargetPicture::ShowTarget(int levelId, int step) {
    // Recorded before the lookup, so a missing material is warned about once per step instead of
    // every frame; the board then keeps its previous picture.
    shownLevel_ = levelId;
    shownStep_ = step;
    if (!Picture) return;
    const std::string target = ObjectivePicture::TargetOf(levelId, step);
    std::shared_ptr<Material> material =
        target.empty() ? nullptr : Assets::FindMaterial("target_" + target);
    if (!material) {
        Log::Warning("TargetPicture: no material target_" + target);
        return;
    }
    Picture->SetMaterial(0, material);
}

void TargetPicture::Bind(ClassBinder<TargetPicture>& b) {
    b.Field("Board", &TargetPicture::Board)
        .Field("Picture", &TargetPicture::Picture)
        .Field("Height", &TargetPicture::Height);
}

}  // namespace bh
