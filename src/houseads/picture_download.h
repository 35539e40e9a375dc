#pragma once
// A house-ad picture fetched from an address and decoded into a sprite. The bytes come through
// the download workers and are decoded on the picture decoder's worker, never on the main thread.
// Polled on the main thread, typically from a timed sequence:
//   auto picture = PictureDownload::Start(url, limits);
//   co_await WaitUntil([picture] { return picture->IsDone(); });

#include <cstddef>
#include <memory>
#include <string>

#include "engine/net.h"
#include "engine/scene.h"
#include "houseads/picture_decoder.h"

namespace bh {

class PictureDownload {
  public:
    struct Limits {
        double timeoutSeconds = 15.0;
        std::size_t maxBytes = 4u << 20;
        int maxSide = 4096;
    };

    static std::shared_ptr<PictureDownload> Start(const std::string& url, const Limits& limits);

    // Main thread: true once the picture has been decoded or has failed.
    bool IsDone();
    bool Succeeded() const { return done_ && error_.empty(); }
    const std::string& Error() const { return error_; }
    // The decoded picture as a sprite named `name` (its pixels move into it); nullptr unless the
    // download succeeded, and on a second call.
    std::shared_ptr<Sprite> TakeSprite(const std::string& name);

    // The error text of a finished download that failed: the transfer's own, or the HTTP status
    // when the server answered with something other than success.
    static std::string FailureText(const WebRequest& request);

  private:
    PictureDownload() = default;

    std::shared_ptr<WebRequest> request_;
    std::shared_ptr<PictureDecoder::Job> decode_;
    PictureDecoder::Result picture_;
    std::string url_;
    int maxSide_ = 0;
    bool done_ = false;
    std::string error_;
};

}  // namespace bh
