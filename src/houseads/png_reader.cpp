#include "houseads/png_reader.h"

#ifdef BH_WEB
#include <stb/stb_image.h>
#else
#include <png.h>
#endif
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bh {
namespace {

#ifndef BH_WEB
// Text chunks, colour profiles and the like are no use to a poster: each may take at most this
// much memory (compressed ones included, once inflated), and only this many of them are kept.
constexpr png_alloc_size_t kMaxChunkBytes = 256u << 10;
constexpr png_uint_32 kMaxCachedChunks = 64;

// What the callbacks share with the decoding: the bytes, and the first fault. A fixed buffer,
// since the error callback leaves by longjmp.
struct Session {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char error[200] = {};
};

#endif

std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The bytes of image data the header declares: every row of every pass with its filter byte.
std::uint64_t DeclaredImageBytes(std::uint32_t width, std::uint32_t height, unsigned bitDepth,
                                 unsigned colourType, bool interlaced) {
    static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint64_t bits =
        std::uint64_t(bitDepth) * (colourType < 7 ? kChannels[colourType] : 4);
    auto rows = [bits](std::uint64_t w, std::uint64_t h) {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    // The seven passes of Adam7: where each starts and how far it steps, across and down.
    static const unsigned kPass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                         {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPass) {
        std::uint64_t w = width > p[0] ? (width - p[0] + p[1] - 1) / p[1] : 0;
        std::uint64_t h = height > p[2] ? (height - p[2] + p[3] - 1) / p[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// Inflates the image data into nothing, only counting it, and stops at the first byte past what
// the header declares. Null when the data fits; otherwise why not. libpng would inflate all of
// it, however much, before it noticed.
const char* ImageDataExcess(const unsigned char* data, std::size_t size) {
    if (size < 33) return nullptr;  // too short for a header: libpng says why
    const unsigned char* ihdr = data + 16;
    const std::uint64_t declared =
        DeclaredImageBytes(BigEndian(ihdr), BigEndian(ihdr + 4), ihdr[8], ihdr[9], ihdr[12] == 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "out of memory";
    unsigned char scratch[1 << 14];
    std::uint64_t inflated = 0;
    const char* problem = nullptr;
    bool ended = false;
    for (std::size_t at = 8; !ended && !problem && size - at >= 12;) {
        const std::uint32_t length = BigEndian(data + at);
        if (length > size - at - 12) break;  // a cut chunk: libpng says so
        const bool idat = std::memcmp(data + at + 4, "IDAT", 4) == 0;
        z.next_in = const_cast<unsigned char*>(data + at + 8);
        z.avail_in = idat ? length : 0;
        while (z.avail_in > 0 && !ended && !problem) {
            z.next_out = scratch;
            z.avail_out = sizeof scratch;
            int rc = inflate(&z, Z_NO_FLUSH);
            inflated += sizeof scratch - z.avail_out;
            if (inflated > declared)
                problem = "the image data inflates beyond the size its header declares";
            else if (rc == Z_STREAM_END)
                ended = true;
            else if (rc != Z_OK)
                break;  // damaged data: libpng says why
        }
        at += 12 + std::size_t(length);
    }
    inflateEnd(&z);
    return problem;
}

#ifndef BH_WEB
void Fault(png_structp png, const char* message) {
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    if (session->error[0] == 0) std::snprintf(session->error, sizeof session->error, "%s", message);
    png_longjmp(png, 1);
}

void OnError(png_structp png, png_const_charp message) {
    Fault(png, message);
}

// Benign faults (a colour profile that does not match its name) leave the picture usable.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    if (count > session->size - session->at) Fault(png, "the picture ends early");
    std::memcpy(out, session->data + session->at, count);
    session->at += count;
}

// Everything after the error handler is set up. The result and the rows live in the caller's
// frame, so a longjmp out of here leaves nothing to free but what libpng owns.
void Decode(png_structp png, png_infop info, int maxSide, PictureDecoder::Result* result,
            std::vector<png_bytep>* rows) {
    png_set_user_limits(png, png_uint_32(maxSide), png_uint_32(maxSide));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > png_uint_32(maxSide) || height > png_uint_32(maxSide))
        Fault(png, "the picture is larger than the limit");
    // Any layout becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = std::size_t(width) * 4;
    if (png_get_rowbytes(png, info) != stride) Fault(png, "unexpected row layout");
    result->pixels.resize(stride * height);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = result->pixels.data() + stride * y;
    png_read_image(png, rows->data());
    result->width = int(width);
    result->height = int(height);
}

// The only frame that calls setjmp: it holds no object of its own for a longjmp to skip over.
bool DecodeGuarded(png_structp png, png_infop info, int maxSide, PictureDecoder::Result* result,
                   std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    Decode(png, info, maxSide, result, rows);
    return true;
}

#endif

}  // namespace

PictureDecoder::Result PngReader::Read(const unsigned char* data, std::size_t size, int maxSide) {
    PictureDecoder::Result result;
    if (const char* excess = ImageDataExcess(data, size)) {
        result.error = std::string("the picture could not be decoded: ") + excess;
        return result;
    }
#ifdef BH_WEB
    // The browser build has no libpng: stb_image decodes, once the header's size is within the
    // limit (checked before any pixel memory is taken) and the data has passed the check above.
    if (size < 24 || BigEndian(data + 16) == 0 || BigEndian(data + 20) == 0 ||
        BigEndian(data + 16) > std::uint32_t(maxSide) ||
        BigEndian(data + 20) > std::uint32_t(maxSide)) {
        result.error = size < 24 ? "the picture could not be decoded: the picture ends early"
                                 : "the picture could not be decoded: the picture is larger than "
                                   "the limit";
        return result;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) {
        result.error = std::string("the picture could not be decoded: ") + stbi_failure_reason();
        return result;
    }
    result.pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    result.width = width;
    result.height = height;
#else
    std::vector<png_bytep> rows;
    Session session;
    session.data = data;
    session.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        result.error = "the picture could not be decoded: out of memory";
        return result;
    }
    png_set_read_fn(png, &session, ReadBytes);
    if (!DecodeGuarded(png, info, maxSide, &result, &rows)) {
        result = PictureDecoder::Result();
        result.error = std::string("the picture could not be decoded: ") + session.error;
    }
    png_destroy_read_struct(&png, &info, nullptr);
#endif
    return result;
}

}  // namespace bh
