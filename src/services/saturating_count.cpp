/*
 * Tests the room left before adding, so the sum itself cannot overflow; adding 5 at two below the
 * top gives the top.
 */
#include "services/saturating_count.h"

#include <limits>

namespace bh {

int SaturatingCount::Add(int count, int gain) {
    constexpr int kTop = std::numeric_limits<int>::max();
    if (gain <= 0) return count;
    return count > kTop - gain ? kTop : count + gain;
}

}  // namespace bh
