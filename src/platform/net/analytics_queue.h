#pragma once
// The durable analytics queue and its uploader. Every event the analytics client accepts is
// appended at once to <data dir>/analytics.db (a file apart from the saved progress), with an id
// of its own so that a batch sent twice is recognised. A background thread keeps the queue under
// its cap (dropping the oldest rows) and, with a collector address set, posts the oldest rows in
// batches as a JSON array and deletes them only once the collector answers 2xx, backing off from
// 1 s to 60 s while it fails. A row it cannot encode is set aside (kept, counted, reported) and
// the rest go on. Nothing here blocks a frame on the network or on a long delete.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../system/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bh {

struct AnalyticsEvent;

class AnalyticsQueue {
  public:
    static constexpr std::size_t kMaxRows = 10000;
    static constexpr std::size_t kBatchSize = 100;

    static AnalyticsQueue& Get();

    // Opens or creates analytics.db in dataDir and becomes the analytics client's sink; false
    // with a reason (the events are then kept by the client only).
    bool Open(const std::string& dataDir, std::string* error);
    // The collector address; "" stops uploading.
    void SetCollector(const std::string& url);
    // Runs on a worker thread: done(0) there once the queue is open, done(1) when it could not be
    // opened. Never blocks the caller.
    void CheckDependencies(std::function<void(int status)> done);
    std::size_t Pending() const;                               // rows waiting for upload
    std::size_t SetAside() const { return setAside_.load(); }  // rows that could not be sent
    bool IsOpen() const;
    void Close();

    // Appends one event; what the client's sink calls (main thread).
    void Append(const AnalyticsEvent& event);
    static std::string ToJson(const AnalyticsEvent& event);
    // The cap on stored rows (kMaxRows unless changed); past it the sender drops the oldest rows.
    void SetMaxRows(std::size_t rows) {
        maxRows_.store(rows == 0 ? 1 : rows);
        { std::lock_guard lock(uploadMutex_); }
        uploadWake_.notify_all();
    }
    // Told, on the sender's thread, how many of the oldest rows the cap dropped.
    void SetDropObserver(std::function<void(std::size_t dropped)> observer);
    // How long one post may take (10 s unless changed).
    void SetUploadTimeout(double seconds);

    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  private:
    friend class EngineContext;  // the one owner makes it
    AnalyticsQueue();

    bool OpenDatabase(const std::string& path, std::string* error);
    int TryOpen(const std::string& path, std::string* error);
    void CloseDatabase();
    bool EnforceCap();
    void SetAside(long long id, const char* problem);
    void StartUploader();
    void StopUploader();
    void UploadLoop();
    // Sends the oldest batch; true when the collector took it (or there was nothing to send).
    bool UploadBatch(const std::string& url, std::string* error);
    void CheckLoop();
    void StopChecker();
    void QueueMessage(LogLevel level, std::string text);
    void FlushMessages();
    void InstallLogPump();

    mutable std::mutex dbMutex_;  // guards db_ and insert_; held only for one statement
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::string path_;
    std::atomic<std::size_t> rows_{0};
    std::atomic<std::size_t> maxRows_{kMaxRows};
    std::atomic<std::size_t> setAside_{0};
    std::atomic<bool> warnedCap_{false};
    std::atomic<double> uploadTimeout_{10.0};
    std::mutex observerMutex_;
    std::function<void(std::size_t)> dropObserver_;
    bool sinkInstalled_ = false;
    bool logPumpInstalled_ = false;

    std::mutex uploadMutex_;  // guards collector_, collectorChanged_ and stopUpload_
    std::condition_variable uploadWake_;
    std::string collector_;
    bool collectorChanged_ = false;
    bool stopUpload_ = false;
    std::atomic<bool> abortUpload_{false};
    std::thread uploader_;

    std::mutex checkMutex_;  // guards checks_, the open state and stopCheck_
    std::condition_variable checkWake_;
    std::deque<std::function<void(int)>> checks_;
    bool openAttempted_ = false;
    bool openFailed_ = false;
    bool stopCheck_ = false;
    std::thread checker_;

    std::mutex messageMutex_;  // lines from the workers, written to the log on the main thread
    std::vector<std::pair<LogLevel, std::string>> messages_;
};

}  // namespace bh
