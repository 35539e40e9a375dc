#include "tasks/look_at.h"

#include "platform/engine.h"

namespace bh {

void LookAt::OnFrame() {
    Engine& engine = Engine::Get();
    SceneObject* found = engine.FindWithTag("Target");
    if (!found) found = engine.FindWithTag("Finish");
    if (!found) found = engine.FindWithTag("ToyPick");
    parkings = found;
    if (found)
        Owner()->LookAt(found->Position());
    else
        Owner()->SetActive(false);
}

void LookAt::Bind(ClassBinder<LookAt>& b) {
    b.Field("parkings", &LookAt::parkings);
}

}  // namespace bh
