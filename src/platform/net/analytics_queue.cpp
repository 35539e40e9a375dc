#include "platform/net/analytics_queue.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>
#include <vector>

#include "platform/net/analytics_client.h"
#include "platform/net/http_client.h"
#include "platform/net/network.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/storage/json_text.h"
#include "platform/system/log.h"

namespace bh {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "analytics.db";
constexpr int kBusyTimeoutMs = 1000;
constexpr double kUploadTimeoutSeconds = 10.0;
constexpr double kFirstBackoffSeconds = 1.0;
constexpr double kMaxBackoffSeconds = 60.0;
// A short pause before an upload so events logged together travel in one batch.
constexpr auto kGatherDelay = std::chrono::milliseconds(200);
// How long a dependency check waits for the queue to be opened at start-up.
constexpr auto kOpenWait = std::chrono::seconds(5);

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, body TEXT NOT NULL)";
// Rows the sender could not put into a batch, kept for a look later rather than dropped.
constexpr const char* kCreateAsideSql =
    "CREATE TABLE IF NOT EXISTS events_set_aside(id INTEGER PRIMARY KEY, body, reason TEXT)";
// The cap drops this many rows per statement, so an append waits for one short statement at most.
constexpr std::size_t kTrimChunk = 256;
// An event is a flat object; anything nested deeper is not one of ours.
constexpr int kMaxEventDepth = 4;
constexpr const char* kInsertSql = "INSERT INTO events(body) VALUES(?1)";

std::size_t CountRows(sqlite3* db, const char* sql = "SELECT COUNT(*) FROM events") {
    sqlite3_stmt* stmt = nullptr;
    std::size_t count = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = std::size_t(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return count;
}

// Why a stored row cannot go into a batch (a JSON array of event objects), or null when it can.
const char* EncodingProblem(const unsigned char* text, int bytes) {
    if (!text) return "it has no text";
    std::string_view body(reinterpret_cast<const char*>(text), std::size_t(bytes));
    nlohmann::json event;
    std::string error;
    if (!JsonText::Parse(body, kMaxEventDepth, &event, &error)) return "it is not valid JSON";
    if (!event.is_object()) return "it is not an event object";
    return nullptr;
}

// A random id for each event, fixed when it is stored: a batch sent twice (its answer lost to a
// time-out) is recognised by the collector. 64 random bits per run and a count within it.
std::string NextEventId() {
    static const std::uint64_t run = [] {
        std::random_device device;
        return (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
    }();
    static std::atomic<std::uint64_t> count{0};
    char id[40];
    std::snprintf(id, sizeof id, "%016llx-%llu", static_cast<unsigned long long>(run),
                  static_cast<unsigned long long>(++count));
    return id;
}

bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

AnalyticsQueue& AnalyticsQueue::Get() {
    return EngineContext::Current().analyticsQueue();
}

// The context makes the client before the queue, so it outlives the queue, which unhooks itself
// from it as it ends.
AnalyticsQueue::AnalyticsQueue() = default;

AnalyticsQueue::~AnalyticsQueue() {
    StopChecker();
    Close();
}

std::string AnalyticsQueue::ToJson(const AnalyticsEvent& event) {
    nlohmann::json j = {{"id", NextEventId()}, {"name", event.name}};
    if (!event.parameter.empty()) {
        j["parameter"] = event.parameter;
        j["value"] = event.value;
    }
    j["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    // Replace, not throw, on text that is not valid UTF-8: an event must never be lost to it.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool AnalyticsQueue::Open(const std::string& dataDir, std::string* error) {
    Close();
    std::string reason;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    std::string path = (fs::path(dataDir) / kFileName).string();
    bool opened = !ec && OpenDatabase(path, &reason);
    if (ec) reason = "cannot create the data directory " + dataDir + ": " + ec.message();
    {
        std::lock_guard lock(checkMutex_);
        openAttempted_ = true;
        openFailed_ = !opened;
    }
    checkWake_.notify_all();
    if (!opened) {
        if (error) *error = reason;
        Log::Error("Analytics queue not opened: " + reason);
        return false;
    }
    AnalyticsClient::Get().sink = [this](const AnalyticsEvent& event) { Append(event); };
    sinkInstalled_ = true;
    InstallLogPump();
    StartUploader();
    return true;
}

bool AnalyticsQueue::OpenDatabase(const std::string& path, std::string* error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int code = TryOpen(path, error);
        if (code == SQLITE_OK) return true;
        if (!IsDamage(code) || attempt > 0) return false;
        // A damaged queue is only events not yet sent: start a fresh one, keep the old file aside.
        std::error_code ec;
        fs::rename(path, path + ".damaged", ec);
        fs::remove(path + "-wal", ec);
        fs::remove(path + "-shm", ec);
        Log::Warning("Analytics queue " + path +
                     " was damaged; it was moved aside and a new one started");
    }
    return false;
}

int AnalyticsQueue::TryOpen(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
    sqlite3_stmt* insert = nullptr;
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        code = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = sqlite3_exec(db, kCreateAsideSql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = sqlite3_prepare_v2(db, kInsertSql, -1, &insert, nullptr);
    if (code != SQLITE_OK) {
        *error = path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        sqlite3_finalize(insert);
        sqlite3_close(db);
        return code;
    }
    std::lock_guard lock(dbMutex_);
    db_ = db;
    insert_ = insert;
    path_ = path;
    rows_.store(CountRows(db));
    setAside_.store(CountRows(db, "SELECT COUNT(*) FROM events_set_aside"));
    warnedCap_ = false;
    return SQLITE_OK;
}

void AnalyticsQueue::Close() {
    StopUploader();
    if (sinkInstalled_) AnalyticsClient::Get().sink = nullptr;
    sinkInstalled_ = false;
    CloseDatabase();
}

void AnalyticsQueue::CloseDatabase() {
    std::lock_guard lock(dbMutex_);
    if (!db_) return;
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    rows_.store(0);
}

bool AnalyticsQueue::IsOpen() const {
    std::lock_guard lock(dbMutex_);
    return db_ != nullptr;
}

std::size_t AnalyticsQueue::Pending() const {
    return rows_.load();
}

void AnalyticsQueue::Append(const AnalyticsEvent& event) {
    std::string body = ToJson(event);
    {
        std::lock_guard lock(dbMutex_);
        if (!db_) return;
        sqlite3_bind_text(insert_, 1, body.data(), int(body.size()), SQLITE_STATIC);
        int rc = sqlite3_step(insert_);
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        if (rc != SQLITE_DONE) {
            Log::Error(std::string("Analytics event not stored: ") + sqlite3_errmsg(db_));
            return;
        }
        rows_.fetch_add(1);
    }
    // The sender keeps the queue under its cap; taking its lock orders this wake after its check
    // of the row count.
    { std::lock_guard lock(uploadMutex_); }
    uploadWake_.notify_all();
}

// The sender's thread: drops the oldest rows past the cap, a chunk per statement with the lock
// let go between them, so appends on the main thread never wait for a long delete.
bool AnalyticsQueue::EnforceCap() {
    std::size_t dropped = 0;
    for (;;) {
        std::lock_guard lock(dbMutex_);
        std::size_t rows = rows_.load(), cap = maxRows_.load();
        if (!db_ || rows <= cap) break;
        sqlite3_stmt* stmt = nullptr;
        const char* sql =
            "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)";
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) break;
        sqlite3_bind_int64(stmt, 1, sqlite3_int64(std::min(rows - cap, kTrimChunk)));
        bool done = sqlite3_step(stmt) == SQLITE_DONE;
        std::size_t changes = done ? std::size_t(sqlite3_changes(db_)) : 0;
        sqlite3_finalize(stmt);
        if (changes == 0) {
            rows_.store(CountRows(db_));  // the count was off; the file says how many there are
            break;
        }
        rows_.fetch_sub(std::min(rows_.load(), changes));
        dropped += changes;
    }
    if (dropped == 0) return rows_.load() <= maxRows_.load();
    if (!warnedCap_.exchange(true))
        QueueMessage(LogLevel::Warning, "Analytics queue is full (" +
                                            std::to_string(maxRows_.load()) +
                                            " events): the oldest events are dropped");
    std::lock_guard lock(observerMutex_);
    if (dropObserver_) dropObserver_(dropped);
    return true;
}

void AnalyticsQueue::SetDropObserver(std::function<void(std::size_t)> observer) {
    std::lock_guard lock(observerMutex_);
    dropObserver_ = std::move(observer);
}

void AnalyticsQueue::SetUploadTimeout(double seconds) {
    uploadTimeout_.store(seconds > 0 ? seconds : kUploadTimeoutSeconds);
}

void AnalyticsQueue::SetCollector(const std::string& url) {
    {
        std::lock_guard lock(uploadMutex_);
        collector_ = url.empty() ? std::string() : Network::Rewrite(url);
        collectorChanged_ = true;
    }
    uploadWake_.notify_all();
}

// The uploader: waits for rows and a collector, sends the oldest batch, deletes it after a 2xx.
void AnalyticsQueue::StartUploader() {
    if (uploader_.joinable()) return;
    {
        std::lock_guard lock(uploadMutex_);
        stopUpload_ = false;
    }
    abortUpload_.store(false);
    uploader_ = std::thread([this] { UploadLoop(); });
}

void AnalyticsQueue::StopUploader() {
    if (!uploader_.joinable()) return;
    {
        std::lock_guard lock(uploadMutex_);
        stopUpload_ = true;
    }
    abortUpload_.store(true);  // cuts a post that is waiting on a slow collector
    uploadWake_.notify_all();
    uploader_.join();
}

void AnalyticsQueue::UploadLoop() {
    using Clock = std::chrono::steady_clock;
    double backoff = kFirstBackoffSeconds;
    bool failing = false;
    Clock::time_point nextAttempt = Clock::now();
    std::unique_lock lock(uploadMutex_);
    auto overCap = [this] { return rows_.load() > maxRows_.load(); };
    auto canSend = [this] { return !collector_.empty() && rows_.load() > 0; };
    for (;;) {
        // Wake for a stop, for rows past the cap, or for rows to send once any back-off is over
        // (a new collector address ends the back-off).
        auto ready = [&] { return stopUpload_ || overCap() || collectorChanged_; };
        if (canSend() && !failing)
            uploadWake_.wait_for(lock, std::chrono::seconds(0), ready);
        else if (canSend())
            uploadWake_.wait_until(lock, nextAttempt, ready);
        else
            uploadWake_.wait(lock, [&] { return ready() || canSend(); });
        if (stopUpload_) return;
        if (overCap()) {
            lock.unlock();
            bool progress = EnforceCap();
            lock.lock();
            // A delete that fails (a full disk) is tried again later, not in a tight loop.
            if (!progress)
                uploadWake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopUpload_; });
            continue;
        }
        if (collectorChanged_) {
            failing = false;  // a new address gets its own warning, and no back-off
            backoff = kFirstBackoffSeconds;
            collectorChanged_ = false;
        }
        if (!canSend() || (failing && Clock::now() < nextAttempt)) continue;
        uploadWake_.wait_for(lock, kGatherDelay, [this] { return stopUpload_; });
        if (stopUpload_) return;
        std::string url = collector_;
        lock.unlock();
        std::string error;
        bool sent = UploadBatch(url, &error);
        lock.lock();
        if (sent) {
            if (failing) QueueMessage(LogLevel::Info, "Analytics upload to " + url + " resumed");
            failing = false;
            backoff = kFirstBackoffSeconds;
            continue;
        }
        if (!failing)
            QueueMessage(LogLevel::Warning, "Analytics upload to " + url + " failed (" +
                                                Log::Remote(error) +
                                                "); the events are kept and sent later");
        failing = true;
        nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(backoff));
        backoff = std::min(kMaxBackoffSeconds, backoff * 2);
    }
}

bool AnalyticsQueue::UploadBatch(const std::string& url, std::string* error) {
    std::string payload = "[";
    sqlite3_int64 lastId = 0;
    {
        std::lock_guard lock(dbMutex_);
        if (!db_) return true;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT id, body FROM events ORDER BY id LIMIT ?1", -1, &stmt,
                               nullptr) != SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return false;
        }
        sqlite3_bind_int64(stmt, 1, sqlite3_int64(kBatchSize));
        std::vector<std::pair<sqlite3_int64, const char*>> unsendable;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(stmt, 0);
            const unsigned char* text = sqlite3_column_text(stmt, 1);
            if (const char* problem = EncodingProblem(text, sqlite3_column_bytes(stmt, 1))) {
                unsendable.emplace_back(id, problem);
                continue;
            }
            if (lastId != 0) payload += ",";
            lastId = id;
            payload += reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(stmt);
        for (const auto& [id, problem] : unsendable)
            SetAside(id, problem);
    }
    if (lastId == 0) return true;  // nothing sendable in this batch; the next one goes on
    payload += "]";

    HttpClient::Options options;
    options.post = true;
    options.body = std::move(payload);
    options.totalTimeoutSeconds = uploadTimeout_.load();
    options.maxBytes = 1u << 20;
    options.abort = &abortUpload_;
    HttpResponse answer = HttpClient::Perform(url, options);
    if (!answer.ok()) {
        *error = answer.error.empty() ? "status " + std::to_string(answer.status) : answer.error;
        return false;
    }
    // Rows below the batch's last id are exactly the batch (newer rows get higher ids); some may
    // already be gone to the cap.
    std::lock_guard lock(dbMutex_);
    if (!db_) return true;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id <= ?1", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        *error = sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_bind_int64(stmt, 1, lastId);
    bool deleted = sqlite3_step(stmt) == SQLITE_DONE;
    if (deleted) rows_.fetch_sub(std::min(rows_.load(), std::size_t(sqlite3_changes(db_))));
    sqlite3_finalize(stmt);
    if (!deleted) *error = sqlite3_errmsg(db_);
    return deleted;
}

// Caller holds dbMutex_. Moves one row the sender cannot encode out of the way of the rest: kept
// in the file beside the queue, counted, and reported once each.
void AnalyticsQueue::SetAside(long long id, const char* problem) {
    sqlite3_stmt* stmt = nullptr;
    bool moved = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    moved = moved && sqlite3_prepare_v2(db_,
                                        "INSERT OR REPLACE INTO events_set_aside(id, body, reason) "
                                        "SELECT id, body, ?2 FROM events WHERE id = ?1",
                                        -1, &stmt, nullptr) == SQLITE_OK;
    if (moved) {
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_text(stmt, 2, problem, -1, SQLITE_STATIC);
        moved = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    const std::string remove = "DELETE FROM events WHERE id = " + std::to_string(id);
    moved = moved && sqlite3_exec(db_, remove.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_changes(db_) == 1;
    moved = moved && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!moved) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        QueueMessage(LogLevel::Error, "Analytics event " + std::to_string(id) +
                                          " cannot be sent (" + problem +
                                          ") nor set aside: " + sqlite3_errmsg(db_));
        return;
    }
    rows_.fetch_sub(std::min<std::size_t>(rows_.load(), 1));
    const std::size_t count = setAside_.fetch_add(1) + 1;
    QueueMessage(LogLevel::Warning, "Analytics event " + std::to_string(id) + " cannot be sent (" +
                                        problem + "); it was set aside in " + kFileName + " (" +
                                        std::to_string(count) + " so far)");
}

void AnalyticsQueue::CheckDependencies(std::function<void(int status)> done) {
    std::lock_guard lock(checkMutex_);
    if (stopCheck_) return;
    if (!checker_.joinable()) checker_ = std::thread([this] { CheckLoop(); });
    checks_.push_back(std::move(done));
    checkWake_.notify_all();
}

// The dependency check's worker: each check waits (briefly) for the start-up to open the queue,
// then reports whether it is open.
void AnalyticsQueue::CheckLoop() {
    std::unique_lock lock(checkMutex_);
    for (;;) {
        checkWake_.wait(lock, [this] { return stopCheck_ || !checks_.empty(); });
        if (stopCheck_) return;
        checkWake_.wait_for(lock, kOpenWait, [this] { return stopCheck_ || openAttempted_; });
        if (stopCheck_) return;
        auto done = std::move(checks_.front());
        checks_.pop_front();
        int status = (openAttempted_ && !openFailed_) ? 0 : 1;
        lock.unlock();
        if (done) {
            try {
                done(status);
            } catch (const std::exception& e) {
                QueueMessage(LogLevel::Error,
                             std::string("Analytics dependency check handler failed: ") + e.what());
            }
        }
        lock.lock();
    }
}

void AnalyticsQueue::StopChecker() {
    {
        std::lock_guard lock(checkMutex_);
        stopCheck_ = true;
        checks_.clear();
    }
    checkWake_.notify_all();
    if (checker_.joinable()) checker_.join();
}

// Workers do not write the log themselves (it belongs to the main thread): their lines wait here
// for the next frame.
void AnalyticsQueue::QueueMessage(LogLevel level, std::string text) {
    std::lock_guard lock(messageMutex_);
    messages_.push_back({level, std::move(text)});
}

void AnalyticsQueue::FlushMessages() {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        std::lock_guard lock(messageMutex_);
        lines.swap(messages_);
    }
    for (auto& [level, text] : lines)
        Log::Write(level, text);
}

void AnalyticsQueue::InstallLogPump() {
    if (logPumpInstalled_) return;
    logPumpInstalled_ = true;
    Engine::Get().AddFrameHook(FramePhase::AfterLateFrame,
                               [] { AnalyticsQueue::Get().FlushMessages(); });
}

}  // namespace bh
