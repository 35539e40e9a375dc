#pragma once
// Blocking HTTP for the connectivity probe and the analytics uploader, and the platform's text
// reader. Never throws. Get and Post apply the driver's address maps, which belong to the main
// thread; workers are handed addresses rewritten before they start.

#include <atomic>
#include <cstddef>
#include <string>

namespace bh {

struct HttpResponse {
    long status = 0;  // the HTTP status, 0 when no answer arrived
    std::string body;
    std::string error;  // empty when the exchange completed (whatever the status)
    bool ok() const;    // completed with a 2xx status
};

class HttpClient {
  public:
    // Blocking GET with connect and total time-outs, redirects followed, TLS verified, body capped
    // at maxBytes; the address goes through Network::Rewrite first. file:// and asset:// (the
    // assets folder, Assets::Dir()) addresses are read from disk; asset:// refuses paths that leave
    // the folder.
    static HttpResponse Get(const std::string& url, double totalTimeoutSeconds = 10,
                            std::size_t maxBytes = 8u << 20);
    static HttpResponse Post(const std::string& url, const std::string& jsonBody,
                             double totalTimeoutSeconds = 10);

    // The platform's text reader: decodes a body (UTF-8, or UTF-16/UTF-32 when a byte-order mark
    // says so) and counts UTF-16 code units; Utf16Prefix returns the first n code units as UTF-8,
    // padded with NUL characters to n when the text is shorter.
    static std::size_t Utf16Length(const std::string& body);
    static std::string Utf16Prefix(const std::string& body, std::size_t n);

  private:
    friend class WebRequest;
    friend class AnalyticsQueue;
    struct Options {
        bool post = false;
        std::string body;  // the JSON body of a POST
        double totalTimeoutSeconds = 10;
        std::size_t maxBytes = 8u << 20;
        const std::atomic<bool>* abort = nullptr;  // set by another thread to stop the exchange
    };
    // The exchange itself, for an address already rewritten (Network's maps belong to the main
    // thread, so workers get their address rewritten before they start).
    static HttpResponse Perform(const std::string& url, const Options& options);
};

}  // namespace bh
