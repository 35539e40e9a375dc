/*
 * Settles once, on the first frame, whether the owning object is active in the current level,
 * using its switches and the level id.
 */
#include "tasks/object_disappear.h"

#include "core/static_variables.h"
#include "engine/scene.h"

namespace bh {

bool ObjectDisappear::ShownIn(int level, bool toy, bool feeder, bool levelSevenToys) {
    // The first set switch decides alone: with toy and feeder both set, level 3 still shows the
    // object.
    if (toy) return level != 2;
    if (feeder) return level != 3 && level != 10;
    if (levelSevenToys) return level != 7;
    return true;
}

void ObjectDisappear::OnFirstFrame() {
    if (!Toy && !Feeder && !LevelSevenToys) return;  // nothing to decide
    Owner()->SetActive(ShownIn(StaticVariables::levelId, Toy, Feeder, LevelSevenToys));
}

void ObjectDisappear::Bind(ClassBinder<ObjectDisappear>& b) {
    b.Field("Toy", &ObjectDisappear::Toy)
        .Field("Feeder", &ObjectDisappear::Feeder)
        .Field("LevelSevenToys", &ObjectDisappear::LevelSevenToys);
}

}  // namespace bh
