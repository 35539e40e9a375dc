// PNG pictures from the network against the decoder's limits: whatever layout a picture has, image
// data of exactly the size its header declares decodes, and a single byte more is refused.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "houseads/picture_decoder.h"

namespace bh::test {
namespace {

std::string BigEndian(std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Chunk(const std::string& type, const std::string& body) {
    std::string typed = type + body;
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
    return BigEndian(std::uint32_t(body.size())) + typed + BigEndian(std::uint32_t(crc));
}

// A PNG of the given layout whose image data is `rawBytes` zero bytes (every row filter 0, every
// pixel 0, index 0 of a one-colour palette).
std::string Png(std::uint32_t w, std::uint32_t h, int depth, int colour, bool interlaced,
                std::size_t rawBytes) {
    std::vector<unsigned char> raw(rawBytes, 0);
    uLongf packed = compressBound(uLong(raw.size()));
    std::string idat(packed, '\0');
    compress2(reinterpret_cast<Bytef*>(idat.data()), &packed, raw.data(), uLong(raw.size()), 9);
    idat.resize(packed);
    std::string header = BigEndian(w) + BigEndian(h) +
                         std::string{char(depth), char(colour), 0, 0, char(interlaced ? 1 : 0)};
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header);
    if (colour == 3) png += Chunk("PLTE", std::string("\x10\x20\x30", 3));
    return png + Chunk("IDAT", idat) + Chunk("IEND", "");
}

TEST(HouseAdPngLimits, ImageDataOfTheDeclaredSizeDecodesAndOneByteMoreIsRefused) {
    struct Case {
        const char* layout;
        std::uint32_t w, h;
        int depth, colour;
        bool interlaced;
        std::size_t declared;  // filter bytes and packed rows of every pass
    } cases[] = {
        {"RGB 8", 10, 3, 8, 2, false, 3 * (1 + 30)},
        {"RGBA 16", 5, 2, 16, 6, false, 2 * (1 + 40)},
        {"grey 1", 9, 4, 1, 0, false, 4 * (1 + 2)},
        {"palette 4", 3, 3, 4, 3, false, 3 * (1 + 2)},
        {"grey+alpha 8", 7, 1, 8, 4, false, 1 + 14},
        // Adam7 passes of an 8x8 RGB picture: 1x1, 1x1, 2x1, 2x2, 4x2, 4x4, 8x4 pixels.
        {"interlaced RGB 8", 8, 8, 8, 2, true,
         (1 + 3) + (1 + 3) + (1 + 6) + 2 * (1 + 6) + 2 * (1 + 12) + 4 * (1 + 12) + 4 * (1 + 24)},
        // A 3x3 picture leaves passes 2 and 3 empty: 1x1, 1x1, 2x1, 1x2 and 3x1 pixels remain.
        {"interlaced grey 8, empty passes", 3, 3, 8, 0, true,
         (1 + 1) + (1 + 1) + (1 + 2) + 2 * (1 + 1) + (1 + 3)},
    };
    for (const Case& c : cases) {
        std::string exact = Png(c.w, c.h, c.depth, c.colour, c.interlaced, c.declared);
        auto decoded = PictureDecoder::DecodeNow(
            reinterpret_cast<const unsigned char*>(exact.data()), exact.size(), 64);
        EXPECT_EQ(decoded.error, "") << c.layout;
        EXPECT_EQ(decoded.width, int(c.w)) << c.layout;
        EXPECT_EQ(decoded.pixels.size(), std::size_t(c.w) * c.h * 4) << c.layout;
        if (!decoded.pixels.empty()) {
            EXPECT_EQ(decoded.pixels[3], c.colour >= 4 ? 0 : 255) << c.layout;
        }

        std::string over = Png(c.w, c.h, c.depth, c.colour, c.interlaced, c.declared + 1);
        auto refused = PictureDecoder::DecodeNow(
            reinterpret_cast<const unsigned char*>(over.data()), over.size(), 64);
        EXPECT_NE(refused.error.find("inflates beyond the size its header declares"),
                  std::string::npos)
            << c.layout << ": " << refused.error;
        EXPECT_TRUE(refused.pixels.empty());
    }
}

TEST(HouseAdPngLimits, TooFewBytesAndHugeHeadersAreRefusedBeforeAnyPixelMemory) {
    std::string shortData = Png(10, 10, 8, 2, false, 5 * 31);
    auto cut = PictureDecoder::DecodeNow(reinterpret_cast<const unsigned char*>(shortData.data()),
                                         shortData.size(), 64);
    EXPECT_NE(cut.error, "");
    // A header claiming 100000 x 100000 pixels: refused from the header alone.
    std::string huge = Png(100000, 100000, 8, 6, false, 16);
    auto big = PictureDecoder::DecodeNow(reinterpret_cast<const unsigned char*>(huge.data()),
                                         huge.size(), 4096);
    EXPECT_EQ(big.error, "the picture is 100000x100000 pixels; at most 4096x4096 are taken");
}

}  // namespace
}  // namespace bh::test
