#pragma once
// The fade overlay drawn over the whole screen, last. Every frame its opacity moves by
// fadeDir x fadeSpeed x frame duration and is clamped to 0..1: +1 darkens to the overlay picture
// (black without one), -1 clears. It steps after the late frame, so headless runs fade the same.

#include <memory>

#include "platform/assets.h"
#include "platform/component.h"

namespace bh {

template <class T>
class ClassBinder;

class ScreenFader : public Component {
  public:
    std::shared_ptr<Sprite> fadeTexture;  // nullptr: black
    float fadeSpeed = 0.8f;               // opacity per second
    int drawDepth = -1000;
    float alpha = 1.0f;
    int fadeDir = -1;

    // Sets the direction and returns the speed (so a caller can wait 1 / speed seconds).
    float BeginFade(int direction);
    void Step(float delta);
    static void UpdateAll();  // the AfterLateFrame phase

    static void Bind(ClassBinder<ScreenFader>& b);
};

}  // namespace bh
