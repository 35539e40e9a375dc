/*
 * Decodes the same bytes once per side limit and passes both results to Check. It needs no game
 * state, so it calls neither Prepare nor FreshGame.
 */
#include "entries/picture_decoder_entry.h"

#include <vector>

#include "entries/fuzz_sandbox.h"
#include "houseads/picture_decoder.h"

namespace bh::fuzz {
namespace {

constexpr int kGameMaxSide = 4096;  // what the house ads allow
// A 100x50 picture may decode under the game's limit, but must not come back at that size under
// this one.
constexpr int kSmallMaxSide = 64;

void Check(const PictureDecoder::Result& r, int maxSide) {
    if (!r.error.empty()) {
        FuzzSandbox::Require(r.pixels.empty(), "a failed decode kept pixels");
        return;
    }
    // Tested before the buffer size, so the casts below work on positive sides; a 2x3 picture must
    // then hold 24 values.
    FuzzSandbox::Require(r.width >= 1 && r.height >= 1 && r.width <= maxSide && r.height <= maxSide,
                         "a decoded picture is " + std::to_string(r.width) + "x" +
                             std::to_string(r.height) + " past the limit " +
                             std::to_string(maxSide));
    FuzzSandbox::Require(r.pixels.size() == std::size_t(r.width) * std::size_t(r.height) * 4,
                         "a decoded picture's pixels do not fill its size");
}

}  // namespace

void PictureDecoderEntry::Run(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so a read past its end is seen.
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (int maxSide : {kGameMaxSide, kSmallMaxSide})
        Check(PictureDecoder::DecodeNow(bytes.data(), bytes.size(), maxSide), maxSide);
}

}  // namespace bh::fuzz
