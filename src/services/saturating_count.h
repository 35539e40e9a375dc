#pragma once
// Adding to a count the game keeps (cash, awards, pick-ups, objective steps, screenshot and
// house-ad counters): a count stops at the top of its range instead of wrapping round to a
// large negative number, and a gain never makes it smaller. It sits with the services, the
// game's lowest folder, so that every folder of the game counts the same way.

namespace bh {

class SaturatingCount {
  public:
    // count + gain, held at the largest int; a gain below 0 adds nothing.
    static int Add(int count, int gain);
};

}  // namespace bh
