/*
 * Runs one HTTP exchange to its end on the calling worker thread and turns every outcome into an
 * HttpResponse. Refusals before the start, and a fetch that cannot be started, leave through
 * Failure. Otherwise the answer is read out of the fetch, which is closed last.
 */
#include "platform/web/web_fetch.h"

#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <cmath>
#include <cstring>

namespace bh {
namespace {

HttpResponse Failure(const std::string& error) {
    HttpResponse r;
    r.error = error;
    return r;
}

}  // namespace

HttpResponse WebFetch::Perform(const std::string& url, bool post, const std::string& body,
                               double totalSeconds, std::size_t maxBytes,
                               const std::atomic<bool>* abort) {
    if (emscripten_is_main_browser_thread())
        return Failure("cannot wait for " + url + " on the page's main thread");
    if (abort && abort->load()) return Failure("the request was stopped");
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, post ? "POST" : "GET");
    attr.attributes =
        EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    // Rounded up, so that a tiny positive time-out such as 0.0004 seconds becomes 1 ms and not 0.
    attr.timeoutMSecs = static_cast<unsigned long>(std::ceil(totalSeconds * 1000.0));
    static const char* const kJsonHeaders[] = {"Content-Type", "application/json", nullptr};
    if (post) {
        attr.requestHeaders = kJsonHeaders;
        attr.requestData = body.data();
        attr.requestDataSize = body.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) return Failure("could not start a fetch of " + url);
    HttpResponse r;
    r.status = fetch->status;
    if (fetch->readyState != 4 || fetch->status == 0) {
        // No answer: the browser reports a network failure, a refusal (CORS) or the time-out alike.
        r.status = 0;
        r.error =
            "no answer from " + url +
            (fetch->statusText[0] ? std::string(" (") + fetch->statusText + ")" : std::string());
    } else if (std::size_t(fetch->numBytes) > maxBytes) {
        r.error =
            "the answer from " + url + " is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // Any answered status lands here, 404 as well as 200, so callers must look at status too.
        // The bytes are copied by length, which keeps embedded zeros, and before the close below
        // releases them.
        r.body.assign(fetch->data, std::size_t(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    return r;
}

}  // namespace bh
