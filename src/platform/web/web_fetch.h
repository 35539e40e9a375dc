#pragma once
// The browser build's HTTP exchange: the page's own fetch, run synchronously on the calling worker
// thread (a browser forbids blocking the page's main thread, so a call from there is refused).

#include <atomic>
#include <cstddef>
#include <string>

#include "../net/http_client.h"

namespace bh {

class WebFetch {
  public:
    // GET (or a JSON POST) of an http(s) address with a total time-out; the body is refused past
    // maxBytes. `abort` is looked at before the exchange starts (a running one cannot be stopped).
    static HttpResponse Perform(const std::string& url, bool post, const std::string& body,
                                double totalSeconds, std::size_t maxBytes,
                                const std::atomic<bool>* abort);
};

}  // namespace bh
