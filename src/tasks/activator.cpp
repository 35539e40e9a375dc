/*
 * Takes over the object's children as markers on the first frame, then on each frame compares
 * their positions in the list with the shared ParkingCounter and switches on the one that matches.
 * The time left comes from the level controller's TargetTime; without a controller it reads as 0,
 * which hides the markers.
 */
#include "tasks/activator.h"

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace bh {

void Activator::OnFirstFrame() {
    SceneObject* holder = Engine::Get().FindWithTag("GameController");
    main = holder ? holder->Get<GameController>() : nullptr;
    if (!main)
        Log::Warning("Activator on " + Owner()->Path() +
                     ": no level controller, so no marker is shown");
    const int count = int(Parkings.size());
    if (count > Owner()->ChildCount())
        Log::Warning("Activator on " + Owner()->Path() + ": " + std::to_string(count) +
                     " markers asked for but only " + std::to_string(Owner()->ChildCount()) +
                     " children; the missing ones stay empty");
    for (int n = 0; n < count; ++n)
        Parkings[std::size_t(n)] = Owner()->Child(n);
}

void Activator::OnFrame() {
    const bool timeLeft = RemainingTime() > 0;
    for (std::size_t n = 0; n < Parkings.size(); ++n) {
        SceneObject* marker = Parkings[n].get();
        if (!marker) continue;
        // With ParkingCounter at 2 the third child shows; a counter past the end of the list
        // matches none.
        const bool shown = timeLeft && int(n) == StaticVariables::ParkingCounter;
        if (marker->ActiveSelf() != shown) marker->SetActive(shown);
    }
}

float Activator::RemainingTime() const {
    if (!main) return 0.0f;
    // Levels count from 1 and the list from 0, so level 1 reads entry 0; a level outside the list
    // counts as out of time.
    const int index = StaticVariables::levelId - 1;
    if (index < 0 || index >= int(main->TargetTime.size())) return 0.0f;
    return main->TargetTime[std::size_t(index)];
}

void Activator::Bind(ClassBinder<Activator>& b) {
    b.Field("Parkings", &Activator::Parkings);
}

}  // namespace bh
