#include "platform/net/web_request.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/net/http_client.h"
#include "platform/net/network.h"
#include "platform/system/log.h"

namespace bh {

// What the worker and the main thread share. The result is written once, under the mutex, and
// published by `done`; after that nobody writes it, so the main thread reads it without locking.
struct WebRequest::Job {
    std::string url;
    std::string requested;  // the address asked for, before the maps
    double timeoutSeconds = 10;
    std::size_t maxBytes = 0;
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    HttpResponse result;
    std::vector<std::uint8_t> bytes;  // filled on first request, main thread only
    bool bytesReady = false;
    bool reported = false;  // main thread only

    // The main thread's warning for a download that failed: the address and why. Once.
    void ReportFailure() {
        if (reported) return;
        reported = true;
        if (result.ok() || result.error == "aborted") return;
        const std::string reason =
            result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error;
        const std::string address = requested == url ? url : requested + " (sent to " + url + ")";
        Log::Warning("Download of " + Log::Remote(address) + " failed: " + Log::Remote(reason));
    }

    void Complete(HttpResponse response) {
        std::lock_guard lock(mutex);
        if (done.load()) return;
        result = std::move(response);
        done.store(true, std::memory_order_release);
    }
};

namespace {

constexpr int kWorkers = 2;

// A small pool: downloads wait in a queue for one of two workers. On shutdown every download
// queued or running is told to abort, so the workers finish promptly.
class DownloadPool {
  public:
    struct Item {
        std::function<void()> run;
        std::function<void()> cancel;
    };

    static DownloadPool& Get() {
        static DownloadPool pool;
        return pool;
    }

    void Enqueue(Item item) {
        std::lock_guard lock(mutex_);
        if (workers_.empty())
            for (int i = 0; i < kWorkers; ++i)
                workers_.emplace_back([this, i] { Work(i); });
        queue_.push_back(std::move(item));
        wake_.notify_one();
    }

    ~DownloadPool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            for (auto& item : queue_)
                item.cancel();
            queue_.clear();
            for (auto& cancel : running_)
                if (cancel) cancel();
        }
        wake_.notify_all();
        for (auto& t : workers_)
            t.join();
    }

  private:
    void Work(int index) {
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                item = std::move(queue_.front());
                queue_.pop_front();
                running_[std::size_t(index)] = item.cancel;
            }
            item.run();
            std::lock_guard lock(mutex_);
            running_[std::size_t(index)] = nullptr;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    std::vector<std::function<void()>> running_ = std::vector<std::function<void()>>(kWorkers);
    std::vector<std::thread> workers_;
    bool stop_ = false;
};

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeoutSeconds,
                                            std::size_t maxBytes) {
    std::shared_ptr<WebRequest> request(new WebRequest());
    auto job = std::make_shared<Job>();
    job->url = Network::Rewrite(url);  // the maps belong to the main thread
    job->requested = url;
    job->timeoutSeconds = timeoutSeconds;
    job->maxBytes = maxBytes;
    request->job_ = job;
    DownloadPool::Item item;
    item.run = [job] {
        if (job->abort.load()) {
            job->Complete(HttpResponse{0, {}, "aborted"});
            return;
        }
        HttpClient::Options options;
        options.totalTimeoutSeconds = job->timeoutSeconds;
        options.maxBytes = job->maxBytes;
        options.abort = &job->abort;
        job->Complete(HttpClient::Perform(job->url, options));
    };
    item.cancel = [job] { job->abort.store(true); };
    if (inline_)
        item.run();
    else
        DownloadPool::Get().Enqueue(std::move(item));
    return request;
}

void WebRequest::RunInline(bool on) {
    inline_ = on;
}

WebRequest::~WebRequest() {
    if (job_) job_->abort.store(true);
}

bool WebRequest::IsDone() const {
    if (!job_->done.load(std::memory_order_acquire)) return false;
    job_->ReportFailure();
    return true;
}

bool WebRequest::Succeeded() const {
    return IsDone() && job_->result.ok();
}

long WebRequest::Status() const {
    return IsDone() ? job_->result.status : 0;
}

const std::string& WebRequest::Error() const {
    static const std::string none;
    return IsDone() ? job_->result.error : none;
}

const std::string& WebRequest::Text() const {
    static const std::string none;
    return IsDone() ? job_->result.body : none;
}

const std::vector<std::uint8_t>& WebRequest::Bytes() const {
    static const std::vector<std::uint8_t> none;
    if (!IsDone()) return none;
    if (!job_->bytesReady) {
        const std::string& body = job_->result.body;
        job_->bytes.assign(body.begin(), body.end());
        job_->bytesReady = true;
    }
    return job_->bytes;
}

void WebRequest::Abort() {
    job_->abort.store(true);
    // Done at once: the worker's late answer is dropped by Complete.
    job_->Complete(HttpResponse{0, {}, "aborted"});
}

}  // namespace bh
