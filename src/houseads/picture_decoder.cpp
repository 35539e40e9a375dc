#include "houseads/picture_decoder.h"

#include <stb/stb_image.h>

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
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &width, &height, &channels))
        return Failure("the picture could not be decoded: " + Reason());
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return Failure("the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels; at most " + std::to_string(maxSide) + "x" +
                       std::to_string(maxSide) + " are taken");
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
