#pragma once
// A download on a worker thread that completes on the main thread. The request is started at
// once; its state is read on the main thread, typically from a timed sequence:
//   auto r = WebRequest::Get(url, 10, 1 << 20);
//   auto done = WaitUntil([r] { return r->IsDone(); });
//   co_await done;
// (Name the awaiter: this compiler destroys a lambda temporary inside a co_await expression one
// time too many, which frees what it captured.)
// Dropping the last handle aborts a download still running.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bh {

class WebRequest {
  public:
    static std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds,
                                           std::size_t maxBytes);
    // On: every later download runs on the calling thread and is done when Get returns, one fixed
    // order of events for runs that must repeat exactly (the monkey tester, replays of its logs).
    static void RunInline(bool on);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool IsDone() const;
    bool Succeeded() const;  // done with a 2xx answer (or a file read)
    long Status() const;
    const std::string& Error() const;
    const std::string& Text() const;
    const std::vector<std::uint8_t>& Bytes() const;
    // Stops the download; it completes with the error "aborted".
    void Abort();

  private:
    struct Job;
    WebRequest() = default;

    std::shared_ptr<Job> job_;           // shared with the worker, which holds it while it runs
    static inline bool inline_ = false;  // main thread only
};

}  // namespace bh
