#include "characters/walker_classes.h"

namespace bh {

void RegisterWalkerClasses() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace bh
