#pragma once
// The one source of random choices of the game and the platform, seeded by --seed so a run
// repeats exactly.

#include <cstdint>
#include <random>

namespace bh {

class Random {
  public:
    static void Seed(std::uint64_t seed) { Engine().seed(seed); }
    // A whole number in [min, max) (max excluded); min when the range is empty.
    static int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(Engine());
    }
    // A number in [min, max] (both included).
    static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(Engine());
    }
    static float Value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Engine() {
        static std::mt19937_64 engine(20261223u);
        return engine;
    }
};

}  // namespace bh
