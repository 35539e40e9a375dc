/*
 * Carries one picture from its address to a sprite, driven by polling. Each IsDone call moves it
 * on by at most one stage: transfer, decode, then finished with pixels or an error text.
 * TakeSprite gives nothing until IsDone has returned true.
 */
#include "houseads/picture_download.h"

#include "engine/log.h"

namespace bh {

std::shared_ptr<PictureDownload> PictureDownload::Start(const std::string& url,
                                                        const Limits& limits) {
    std::shared_ptr<PictureDownload> picture(new PictureDownload());
    picture->request_ = WebRequest::Get(url, limits.timeoutSeconds, limits.maxBytes);
    picture->maxSide_ = limits.maxSide;
    picture->url_ = url;
    return picture;
}

bool PictureDownload::IsDone() {
    if (done_) return true;
    if (!decode_) {
        if (!request_->IsDone()) return false;
        if (!request_->Succeeded()) {
            error_ = FailureText(*request_);
            done_ = true;
            return true;
        }
        const std::string& bytes = request_->Text();
        // The job holds only a pointer into the request's text, so request_ goes along as owner to
        // keep those bytes alive. Even a decode that ran inline is collected on the next poll.
        decode_ = PictureDecoder::Decode(
            request_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), maxSide_);
        return false;
    }
    if (!decode_->IsDone()) return false;
    picture_ = decode_->Take();
    error_ = picture_.error;
    // A failed transfer has its warning from the download; bytes that are no picture get one here.
    if (!error_.empty())
        Log::Warning("House-ad picture " + Log::Remote(url_) +
                     " cannot be shown: " + Log::Remote(error_));
    decode_.reset();
    request_.reset();  // the bytes are no longer needed
    // With both pointers reset, this flag keeps a later poll from dereferencing the null request_.
    done_ = true;
    return true;
}

std::shared_ptr<Sprite> PictureDownload::TakeSprite(const std::string& name) {
    if (!Succeeded() || picture_.pixels.empty()) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = picture_.width;
    sprite->height = picture_.height;
    sprite->pixels = std::move(picture_.pixels);
    // A moved-from vector need not be empty; clearing it makes a second call return nullptr.
    picture_.pixels.clear();
    return sprite;
}

std::string PictureDownload::FailureText(const WebRequest& request) {
    if (!request.Error().empty()) return request.Error();
    return "HTTP status " + std::to_string(request.Status());
}

}  // namespace bh
