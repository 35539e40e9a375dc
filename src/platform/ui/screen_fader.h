#pragma once
// The fade overlay drawn over the whole screen. Every frame its opacity moves by
// fadeDir x fadeSpeed x frame duration and is clamped to 0..1: +1 darkens to the overlay picture
// (black without one), -1 clears. It steps after the late frame, so headless runs fade the same.
//
// It is a layer among the canvases: it covers every canvas whose sortingOrder is at most its own
// and lies under those above it, so the panels a player must see over a fade (pause, outcome
// dialogs, the services' panels) and the full-screen ads draw over it. Among faders of one layer
// the lowest drawDepth lies on top. It takes no touches.

#include <memory>
#include <vector>

#include "../scene/assets.h"
#include "../scene/component.h"

namespace bh {

template <class T>
class ClassBinder;

class ScreenFader : public Component {
  public:
    // The game's canvases sit below this layer, the must-see panels above it.
    static constexpr int kDefaultSortingOrder = 1000;

    std::shared_ptr<Sprite> fadeTexture;  // nullptr: black
    float fadeSpeed = 0.8f;               // opacity per second
    int drawDepth = -1000;
    int sortingOrder = kDefaultSortingOrder;
    float alpha = 1.0f;
    int fadeDir = -1;

    // Sets the direction and returns the speed (so a caller can wait 1 / speed seconds).
    float BeginFade(int direction);
    void Step(float delta);
    static void UpdateAll();  // the AfterLateFrame phase

    // The live faders that show (opacity above 0), bottom to top, into `out` (reused: drawing
    // runs every frame).
    static void CollectShown(std::vector<ScreenFader*>& out);
    // Whether this fader draws over a canvas of that sorting order.
    bool Covers(int canvasSortingOrder) const { return sortingOrder >= canvasSortingOrder; }
    // How dark the faders make what a canvas of that sorting order shows: 0 clear, 1 hidden.
    static float OpacityOver(int canvasSortingOrder);

    static void Bind(ClassBinder<ScreenFader>& b);
};

}  // namespace bh
