#pragma once
// PNG pictures decoded with hard limits, for bytes from the network: the header's size is checked
// against the limit before any pixel memory is taken, the image data may inflate to no more than
// the rows the header declares (a picture that would inflate to gigabytes is refused at its first
// excess byte, having cost no memory), and other chunks are capped in size and number.

#include <cstddef>

#include "houseads/picture_decoder.h"

namespace bh {

class PngReader {
  public:
    // RGBA pixels, rows top first, or the reason the picture was refused.
    static PictureDecoder::Result Read(const unsigned char* data, std::size_t size, int maxSide);
};

}  // namespace bh
