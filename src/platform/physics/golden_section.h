#pragma once
// The least value of a function that falls and then rises on [0, 1] (a convex distance along a
// segment, say), found by golden-section search.

#include <algorithm>

namespace bh {

struct GoldenSection {
    float lo = 0.0f, hi = 1.0f;  // the last bracket round the least value
    float least = 0.0f;          // the lesser of the bracket's two inner values
};

// `stop(value)` ends the search as soon as it holds for a value just found.
template <class F, class Stop>
GoldenSection GoldenSectionSearch(F f, int iterations, Stop stop) {
    constexpr float kGolden = 0.6180340f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < iterations; ++i) {
        if (stop(f1) || stop(f2)) break;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = f(x2);
        }
    }
    return {lo, hi, std::min(f1, f2)};
}

template <class F>
GoldenSection GoldenSectionSearch(F f, int iterations) {
    return GoldenSectionSearch(f, iterations, [](float) { return false; });
}

}  // namespace bh
