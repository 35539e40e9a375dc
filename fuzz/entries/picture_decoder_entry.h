#pragma once
// One downloaded picture's bytes through the house-ad picture decoder, with the game's side
// limit and with a small one: a picture either decodes to exactly width x height RGBA pixels
// within the limit or fails with a reason.

#include <cstddef>
#include <cstdint>

namespace bh::fuzz {

class PictureDecoderEntry {
  public:
    static void Run(const std::uint8_t* data, std::size_t size);
};

}  // namespace bh::fuzz
