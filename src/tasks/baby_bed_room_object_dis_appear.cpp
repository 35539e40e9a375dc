/*
 * Each frame applies the inverse of the shared corner flag to the listed objects, skipping empty
 * entries and calling SetActive only on a change.
 */
#include "tasks/baby_bed_room_object_dis_appear.h"

#include "core/static_variables.h"

namespace bh {

void BabyBedRoomObjectDisAppear::OnFrame() {
    const bool shown = !StaticVariables::IsnideLivingRoomCorner;
    for (const Ref<SceneObject>& object : BabyRoomObjects)
        if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

void BabyBedRoomObjectDisAppear::Bind(ClassBinder<BabyBedRoomObjectDisAppear>& b) {
    b.Field("BabyRoomObjects", &BabyBedRoomObjectDisAppear::BabyRoomObjects);
}

}  // namespace bh
