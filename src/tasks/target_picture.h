#pragma once
// Marks the level's current target in the house with the same picture the objective panel shows:
// a round board floating over the guidance marker that is up, turned to the camera, so the child
// matches "that picture" to "that place". Hidden while no marker is shown.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class Activator;
class GameController;
class MeshRenderer;

class TargetPicture : public Behaviour {
  public:
    Ref<SceneObject> Board;     // the board, turned to the camera; hidden with no target
    Ref<MeshRenderer> Picture;  // its picture surface; its first material shows the target
    float Height = 2.9f;        // metres above the marker's foot

    void OnFirstFrame() override;
    void OnLateFrame() override;

    static void Bind(ClassBinder<TargetPicture>& b);

  private:
    SceneObject* CurrentMarker();
    void ShowTarget(int levelId, int step);

    Ref<GameController> main;
    Ref<Activator> markers;
    Ref<SceneObject> markersOf;  // the level root the markers were found in
    int shownLevel_ = -1;
    int shownStep_ = -1;
};

}  // namespace bh
