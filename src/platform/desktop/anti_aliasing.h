#pragma once
// How the window smooths the edges of the 3D world. Graphics hardware takes 4 samples a pixel
// at little cost; a software renderer pays for every sample, so there the frame is drawn once
// and an edge filter smooths it afterwards, which gives much the same outlines for a fraction
// of the time. BABYHOUSE_AA=off|2x|4x|fxaa|auto overrides the choice.

#include <string>
#include <string_view>

namespace bh {

class AntiAliasing {
  public:
    enum Mode { kAuto, kOff, k2x, k4x, kEdgeFilter };

    // The mode a name stands for ("off", "2x", "4x", "fxaa", "auto"; case as given); false for
    // any other name.
    static bool Parse(std::string_view name, Mode* mode);
    // The mode for auto on the renderer that GL names (its GL_RENDERER string).
    static Mode ForRenderer(std::string_view rendererName);
    static bool IsSoftware(std::string_view rendererName);
    // Samples a pixel the framebuffer needs for a mode (0: a single-sampled one).
    static int Samples(Mode mode);
    static std::string Name(Mode mode);
};

}  // namespace bh
