#include "characters/vehicle_classes.h"

namespace bh {

void RegisterVehicleClasses() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace bh
