#pragma once
// Small helpers the props share.

namespace bh {

class Image;

class Extensions {
  public:
    // Keeps the image's colour and sets its opacity; a null image is ignored.
    static void SetTransparency(Image* p_image, float p_transparency);
};

}  // namespace bh
