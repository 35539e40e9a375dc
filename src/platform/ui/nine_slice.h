#pragma once
// A nine-slice picture: its corners keep their size, its edges stretch along one side and its
// middle both ways, so one picture draws a panel or button of any size without stretching the
// rounding. The borders are in the picture's pixels, one picture pixel to one canvas unit; a
// rect smaller than the borders shrinks them all alike (a short panel gets round ends).

#include <glm/glm.hpp>
#include <vector>

#include "rect_transform.h"

namespace bh {

class NineSlice {
  public:
    struct Part {
        UiRect rect;            // canvas units, y up
        glm::vec2 uvMin{0.0f};  // picture fractions, rows top first: uvMin is the top left
        glm::vec2 uvMax{1.0f};
    };

    // The parts (at most nine, none empty) of a picture of `pictureSize` pixels with `border`
    // (left, bottom, right, top pixels) drawn over `rect`.
    static std::vector<Part> Parts(const UiRect& rect, glm::vec2 pictureSize, glm::vec4 border);
    // Whether `border` is usable on a picture of that size: none negative, the middle left wider
    // and taller than nothing.
    static bool Fits(glm::vec2 pictureSize, glm::vec4 border);
};

}  // namespace bh
