#pragma once
// A right click saves a numbered screenshot (screenshot2.png, screenshot3.png, ...) at four
// times the display resolution into the data directory; the numbering survives restarts.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ScreenshotsScript : public Behaviour {
  public:
    static constexpr int kScale = 4;
    static constexpr const char* kCounterKey = "screen";

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Bind(ClassBinder<ScreenshotsScript>&) {}
};

}  // namespace bh
