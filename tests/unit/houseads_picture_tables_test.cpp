// JPEG Huffman tables that declare more codes than a table holds: refused before the decoder
// builds them (it would write past the table), wherever they stand in the file, and only
// where they really are a table. Scans that use a table never defined are refused too (the
// decoder would read codes from memory it never filled).

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "houseads/picture_decoder.h"

namespace bh {
namespace {

const std::string kTooManyCodes = "Huffman table has more than 256 codes";

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<char*>(data), std::size_t(size));
}

std::string Jpeg() {
    std::vector<unsigned char> rgb(8 * 8 * 3, 200);
    std::string out;
    stbi_write_jpg_to_func(Append, &out, 8, 8, 3, rgb.data(), 90);
    return out;
}

// A DHT segment whose one table declares 255 codes of 15 bits and 255 of 16: 510 in all.
std::string OversizedTable() {
    std::string counts(16, '\0');
    counts[14] = counts[15] = '\xff';
    return std::string("\xff\xc4\x00\x13\x00", 5) + counts;
}

std::string WithFirstTableOversized(std::string jpeg) {
    std::size_t dht = jpeg.find("\xff\xc4");
    if (dht != std::string::npos) jpeg[dht + 5 + 14] = jpeg[dht + 5 + 15] = '\xff';
    return jpeg;
}

std::string Error(const std::string& bytes) {
    return PictureDecoder::DecodeNow(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), 4096)
        .error;
}

TEST(HouseAdPictureTables, OversizedHuffmanTablesAreRefusedWhereverTheyStand) {
    const std::string soi("\xff\xd8", 2), eoi("\xff\xd9", 2);
    // Coded data of a scan: a stuffed 0xFF and a restart marker, neither of them a segment.
    const std::string scan = std::string("\xff\xda\x00\x02\x12\xff\x00\x34\xff\xd0\x56", 11);
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"a picture's own table made too large", WithFirstTableOversized(Jpeg()), true},
        {"a table between two scans", soi + scan + OversizedTable() + eoi, true},
        {"the same bytes inside a comment segment",
         soi + std::string("\xff\xfe\x00\x17", 4) + OversizedTable() + eoi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = Error(c.bytes);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find(kTooManyCodes) != std::string::npos, c.refused) << error;
    }
    EXPECT_EQ(Error(Jpeg()), "");
}

// The scan of a picture pointed at DC table 3, which no DHT segment defines.
std::string WithScanOnAnUndefinedTable(std::string jpeg) {
    std::size_t sos = jpeg.find("\xff\xda");
    if (sos != std::string::npos) jpeg[sos + 6] = '\x30';  // first component: DC 3, AC 0
    return jpeg;
}

TEST(HouseAdPictureTables, AScanOnATableNeverDefinedIsRefused) {
    const std::string error = Error(WithScanOnAnUndefinedTable(Jpeg()));
    EXPECT_NE(error.find("a scan uses a Huffman table that was never defined"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace bh
