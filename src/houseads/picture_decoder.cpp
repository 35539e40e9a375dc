#include "houseads/picture_decoder.h"

#include <stb/stb_image.h>

#include "houseads/png_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace bh {
namespace {

bool IsPng(const unsigned char* data, std::size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool IsJpeg(const unsigned char* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// The byte at `at`, and 0 past the end, as the decoder reads it.
unsigned ByteAt(const unsigned char* data, std::size_t size, std::size_t at) {
    return at < size ? data[at] : 0u;
}

// Whether the Huffman tables of one DHT segment (its length field at `at`) each declare at most
// 256 codes. The decoder writes a table's code sizes into room for 256 without counting them, so
// a table that declares more would overwrite the memory after it. Read exactly as the decoder
// reads the segment, tables past its stated length included.
bool DhtTablesFit(const unsigned char* data, std::size_t size, std::size_t at, bool defined[2][4]) {
    long left = long((ByteAt(data, size, at) << 8) | ByteAt(data, size, at + 1)) - 2;
    std::size_t p = at + 2;
    while (left > 0 && p < size) {
        const unsigned q = ByteAt(data, size, p);
        if ((q >> 4) > 1 || (q & 15) > 3) return true;  // the decoder refuses this table
        long codes = 0;
        for (std::size_t i = 1; i <= 16; ++i)
            codes += long(ByteAt(data, size, p + i));
        if (codes > 256) return false;
        defined[q >> 4][q & 15] = true;
        p += 17 + std::size_t(codes);
        left -= 17 + codes;
    }
    return true;
}

// Whether a scan (its SOS segment's length field at `at`) uses only Huffman tables that an
// earlier DHT segment defined. The decoder does not check this and would look codes up in tables
// it never filled, reading far outside them.
bool ScanTablesDefined(const unsigned char* data, std::size_t size, std::size_t at,
                       bool progressive, const bool defined[2][4]) {
    const unsigned length = (ByteAt(data, size, at) << 8) | ByteAt(data, size, at + 1);
    const unsigned components = ByteAt(data, size, at + 2);
    if (components < 1 || components > 4 || length != 6 + 2 * components)
        return true;  // the decoder refuses this scan before it reads any code
    const std::size_t after = at + 3 + 2 * std::size_t(components);
    const unsigned spectralStart = ByteAt(data, size, after);
    const unsigned approximationHigh = ByteAt(data, size, after + 2) >> 4;
    // A baseline scan decodes both kinds; a progressive one the DC codes of a first DC pass and
    // the AC codes of an AC pass (refining DC bits reads no codes).
    const bool needsDc = !progressive || (spectralStart == 0 && approximationHigh == 0);
    const bool needsAc = !progressive || spectralStart != 0;
    for (unsigned i = 0; i < components; ++i) {
        const unsigned tables = ByteAt(data, size, at + 4 + 2 * std::size_t(i));
        const unsigned dc = tables >> 4, ac = tables & 15;
        if (dc > 3 || ac > 3) return true;  // the decoder refuses this scan
        if ((needsDc && !defined[0][dc]) || (needsAc && !defined[1][ac])) return false;
    }
    return true;
}

// Every DHT segment of a JPEG, wherever it stands (before the frame, or between the scans of a
// progressive picture), and the tables every scan uses. Segments are skipped by their length;
// inside a scan's coded data a 0xFF is only ever followed by 0x00 (a stuffed byte) or a restart
// marker, so the next other marker is found by looking for 0xFF, as the decoder does.
const char* JpegTableProblem(const unsigned char* data, std::size_t size) {
    bool defined[2][4] = {};
    bool progressive = false;
    std::size_t p = 2;  // past the start-of-image marker
    while (p < size) {
        if (data[p] != 0xFF) {
            ++p;
            continue;
        }
        while (p < size && data[p] == 0xFF)
            ++p;
        if (p >= size) break;
        const unsigned marker = data[p++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (marker == 0xD9) break;  // end of image
        if (marker == 0xC2) progressive = true;
        if (marker == 0xC4 && !DhtTablesFit(data, size, p, defined))
            return "a Huffman table has more than 256 codes";
        if (marker == 0xDA && !ScanTablesDefined(data, size, p, progressive, defined))
            return "a scan uses a Huffman table that was never defined";
        const std::size_t length = (ByteAt(data, size, p) << 8) | ByteAt(data, size, p + 1);
        if (length < 2) break;  // the decoder stops at such a segment
        p += length;
    }
    return nullptr;
}

// The size a PNG's header (its first chunk, IHDR) declares; false when it has none.
bool PngHeaderSize(const unsigned char* data, std::size_t size, int* width, int* height) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    auto word = [data](std::size_t at) {
        return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
               (std::uint32_t(data[at + 2]) << 8) | std::uint32_t(data[at + 3]);
    };
    // Clamped: the limit check only needs to know a side is too long.
    *width = int(std::min<std::uint32_t>(word(16), INT_MAX));
    *height = int(std::min<std::uint32_t>(word(20), INT_MAX));
    return true;
}

PictureDecoder::Result Failure(std::string error) {
    PictureDecoder::Result r;
    r.error = std::move(error);
    return r;
}

std::string Reason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}

}  // namespace

PictureDecoder::Result PictureDecoder::DecodeNow(const unsigned char* data, std::size_t size,
                                                 int maxSide) {
    if (size == 0) return Failure("the picture is empty");
    if (size > std::size_t(INT_MAX)) return Failure("the picture is too large");
    // The decoder reads many more formats; only the two that pictures are published in are let
    // through, which keeps the rest of its code out of reach of downloaded bytes.
    if (!IsPng(data, size) && !IsJpeg(data, size))
        return Failure("the picture is not a PNG or JPEG");
    if (const char* problem = IsJpeg(data, size) ? JpegTableProblem(data, size) : nullptr)
        return Failure(std::string("the picture could not be decoded: ") + problem);
    int width = 0, height = 0, channels = 0;
    if (IsPng(data, size) && !PngHeaderSize(data, size, &width, &height))
        return Failure("the picture could not be decoded: it has no PNG header");
    if (!IsPng(data, size) && !stbi_info_from_memory(data, int(size), &width, &height, &channels))
        return Failure("the picture could not be decoded: " + Reason());
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return Failure("the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels; at most " + std::to_string(maxSide) + "x" +
                       std::to_string(maxSide) + " are taken");
    // PNG data can inflate far beyond what its header declares: the bounded reader takes it.
    if (IsPng(data, size)) return PngReader::Read(data, size, maxSide);
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) return Failure("the picture could not be decoded: " + Reason());
    Result r;
    r.width = width;
    r.height = height;
    r.pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return r;
}

PictureDecoder& PictureDecoder::Get() {
    static PictureDecoder decoder;
    return decoder;
}

std::shared_ptr<PictureDecoder::Job> PictureDecoder::Decode(std::shared_ptr<const void> owner,
                                                            const unsigned char* data,
                                                            std::size_t size, int maxSide) {
    auto job = std::make_shared<Job>();
    job->keepAlive_ = std::move(owner);
    job->data_ = data;
    job->size_ = size;
    job->maxSide_ = maxSide;
    if (inline_) {
        job->result_ = DecodeNow(data, size, maxSide);
        job->keepAlive_.reset();
        job->done_.store(true, std::memory_order_release);
        return job;
    }
    Get().Enqueue(job);
    return job;
}

void PictureDecoder::Enqueue(const std::shared_ptr<Job>& job) {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    queue_.push_back(job);
    wake_.notify_one();
}

void PictureDecoder::Work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            job = queue_.front().lock();
            queue_.pop_front();
        }
        if (!job) continue;  // nobody waits for it any more
        job->result_ = DecodeNow(job->data_, job->size_, job->maxSide_);
        job->keepAlive_.reset();
        job->done_.store(true, std::memory_order_release);
    }
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

}  // namespace bh
