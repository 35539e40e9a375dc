// House-ad pictures: what the decoder takes and refuses, and a download that hands its bytes to
// the decoder's worker and comes back as a sprite.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "houseads/picture_decoder.h"
#include "houseads/picture_download.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

// Tests decoding and downloading with pictures that stb's writers encode in memory, so no image
// files are needed. The writers hand their output to Append piece by piece, and it gathers the
// bytes in the string passed as context. The first tests decode those bytes directly through
// DecodeNow; the download tests write them to a temporary directory, start a PictureDownload on
// the file's address and poll it until it is done. A finished download then gives up its sprite or
// its error text.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<char*>(data), std::size_t(size));
}

// A w x h RGB picture whose top-left pixel is red and the rest blue, in one of stb's formats.
enum class Format { Png, Jpeg, Bmp };
// Encodes the picture in the chosen format; red marks the first pixel, so a test can tell which
// row the decoder puts first.
std::string Picture(Format format, int w, int h) {
    // The sides are widened before they are multiplied, so the product is not computed in int.
    // Three bytes a pixel, so a 3x2 picture takes 18.
    std::vector<unsigned char> rgb(std::size_t(w) * std::size_t(h) * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        rgb[i + 2] = 255;
    // The loop made this pixel blue like the rest, so its red byte is raised and its blue byte is
    // cleared.
    rgb[0] = 255;
    rgb[2] = 0;
    std::string out;
    // The last argument is the length of a row in bytes: w pixels of three bytes with no padding.
    if (format == Format::Png) stbi_write_png_to_func(Append, &out, w, h, 3, rgb.data(), w * 3);
    if (format == Format::Jpeg) stbi_write_jpg_to_func(Append, &out, w, h, 3, rgb.data(), 95);
    if (format == Format::Bmp) stbi_write_bmp_to_func(Append, &out, w, h, 3, rgb.data());
    return out;
}

PictureDecoder::Result Decode(const std::string& bytes, int maxSide = 4096) {
    return PictureDecoder::DecodeNow(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), maxSide);
}

TEST(HouseAdPicture, DecodesPngAndJpegTopRowFirst) {
    PictureDecoder::Result png = Decode(Picture(Format::Png, 3, 2));
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.height, 2);
    // The source has three bytes a pixel and the result four, so 3x2 pixels become 24 bytes.
    ASSERT_EQ(png.pixels.size(), 3u * 2u * 4u);
    // The first two pixels of the top row: red, then blue, each with an alpha of 255. With the
    // bottom row first, the leading pixel would be blue.
    EXPECT_EQ(std::vector<std::uint8_t>(png.pixels.begin(), png.pixels.begin() + 8),
              std::vector<std::uint8_t>({255, 0, 0, 255, 0, 0, 255, 255}));

    PictureDecoder::Result jpeg = Decode(Picture(Format::Jpeg, 16, 8));
    ASSERT_EQ(jpeg.error, "");
    EXPECT_EQ(jpeg.width, 16);
    EXPECT_EQ(jpeg.height, 8);
    // JPEG is lossy, so the size is checked but not the exact colours.
    EXPECT_EQ(jpeg.pixels.size(), 16u * 8u * 4u);
}

TEST(HouseAdPicture, RefusesOtherFormatsBrokenBytesAndOversizedPictures) {
    // The length is given because the data contains zero bytes; built from the bare literal, the
    // string would end at the first of them, after seven bytes.
    const std::string gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00\x21\xf9\x04"
        "\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
        "\x44\x01\x00\x3b",
        43);
    const std::string png = Picture(Format::Png, 64, 64);
    struct Case {
        std::string bytes;
        int maxSide;
        std::string error;  // the whole text, or its beginning when it ends in ": "
    };
    // The format is judged before decoding: a BMP is turned away as the wrong format, while a PNG
    // signature followed by garbage gets past that check and fails in the decoder. The 5000x1
    // picture is too large on one side only, which is enough. The 64x64 one is refused only
    // because its row lowers the limit to 32.
    const Case cases[] = {
        {"", 4096, "the picture is empty"},
        {gif, 4096, "the picture is not a PNG or JPEG"},
        {Picture(Format::Bmp, 4, 4), 4096, "the picture is not a PNG or JPEG"},
        {"<html>not found</html>", 4096, "the picture is not a PNG or JPEG"},
        {std::string("\x89PNG\r\n\x1a\n", 8) + "garbage", 4096,
         "the picture could not be decoded: "},
        {png.substr(0, png.size() / 2), 4096, "the picture could not be decoded: "},
        {Picture(Format::Png, 5000, 1), 4096,
         "the picture is 5000x1 pixels; at most 4096x4096 are taken"},
        {png, 32, "the picture is 64x64 pixels; at most 32x32 are taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        PictureDecoder::Result r = Decode(c.bytes, c.maxSide);
        // Where the decoder adds its own reason after the colon, only the text before it is
        // compared, so the tests do not depend on the decoder's wording.
        if (c.error.ends_with(": "))
            EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
        else
            EXPECT_EQ(r.error, c.error);
        // A refusal leaves no pixels behind, not even the rows of a PNG cut off half way.
        EXPECT_TRUE(r.pixels.empty());
    }
    // The limit is inclusive: a side of exactly 4096 is still taken.
    EXPECT_EQ(Decode(Picture(Format::Png, 4096, 1)).error, "");
}

class HouseAdPictureDownload : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test programs running at the same time out of each
        // other's directory.
        dir = fs::temp_directory_path() / ("bh_houseads_pictures_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string File(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the address is returned. Binary mode keeps the picture's bytes
        // unchanged.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return "file://" + (dir / name).string();
    }
    // Polls as a timed sequence would, for at most ten seconds.
    static void Await(PictureDownload& picture) {
        for (int i = 0; i < 1000 && !picture.IsDone(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // gtest's fatal assertions need a function that returns void, so Await reports nothing to
        // its caller.
        ASSERT_TRUE(picture.IsDone());
    }

    fs::path dir;
};

TEST_F(HouseAdPictureDownload, ArrivesAsASpriteOwnedByWhoeverTakesIt) {
    auto picture = PictureDownload::Start(File("ok.png", Picture(Format::Png, 5, 7)), {});
    Await(*picture);
    ASSERT_TRUE(picture->Succeeded()) << picture->Error();
    std::shared_ptr<Sprite> sprite = picture->TakeSprite("houseads/com.cradlewick.farm");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "houseads/com.cradlewick.farm");
    EXPECT_EQ(sprite->width, 5);
    EXPECT_EQ(sprite->height, 7);
    EXPECT_EQ(sprite->pixels.size(), 5u * 7u * 4u);
    // The sprite is handed over once; a second call finds nothing left, whatever name it gives.
    EXPECT_EQ(picture->TakeSprite("again"), nullptr);
}

TEST_F(HouseAdPictureDownload, FailuresCarryTheirReason) {
    PictureDownload::Limits small;
    // Lowers the byte limit only; the other limits keep their defaults.
    small.maxBytes = 100;
    struct Case {
        std::string url;
        PictureDownload::Limits limits;
        std::string error;
    };
    // The 200 zero bytes put big.png over the limit of 100 however well the picture compresses, so
    // it fails by size and not in the decoder. The decoder's own refusals come through the
    // download word for word.
    const Case cases[] = {
        {File("big.png", Picture(Format::Png, 64, 64) + std::string(200, '\0')), small,
         "response too large"},
        {File("page.png", "<html>moved</html>"), {}, "the picture is not a PNG or JPEG"},
        {File("wide.png", Picture(Format::Png, 5000, 1)),
         {},
         "the picture is 5000x1 pixels; at most 4096x4096 are taken"},
        {"file://" + (dir / "none.png").string(),
         {},
         "file not found: " + (dir / "none.png").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto picture = PictureDownload::Start(c.url, c.limits);
        Await(*picture);
        EXPECT_FALSE(picture->Succeeded());
        EXPECT_EQ(picture->Error(), c.error);
        EXPECT_EQ(picture->TakeSprite("x"), nullptr);
    }
}

TEST_F(HouseAdPictureDownload, ADownloadDroppedMidWayIsHarmless) {
    // Dropped while its bytes wait for the decoder: the worker skips or finishes it alone.
    const std::string url = File("p.png", Picture(Format::Png, 256, 256));
    // Round i polls i times, from 0 to 19, before letting the download go, so the drop falls at
    // different moments of its progress.
    for (int i = 0; i < 20; ++i) {
        auto picture = PictureDownload::Start(url, {});
        for (int j = 0; j < i; ++j)
            picture->IsDone();
    }
    // One more download has to finish normally, which shows that the dropped ones did not stop the
    // worker.
    auto last = PictureDownload::Start(File("q.png", Picture(Format::Png, 8, 8)), {});
    Await(*last);
    EXPECT_TRUE(last->Succeeded()) << last->Error();
}

}  // namespace
}  // namespace bh
