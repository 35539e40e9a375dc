// The durable analytics queue: events survive a restart, reach a local collector in batches, are
// deleted only after a 2xx answer, survive a failing or stalling collector, and stay under the cap.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/analytics_client.h"
#include "platform/net/analytics_queue.h"
#include "platform/scene/engine.h"
#include "platform/system/log.h"
#include "server_ready.h"

namespace bh {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A collector on 127.0.0.1: answers every batch with `status` (after stalling while `stall` is
// set) and keeps the batches it answered 2xx; a batch that is not JSON gets 400.
class Collector {
  public:
    std::atomic<int> status{200};
    std::atomic<bool> stall{false};
    std::atomic<int> requests{0};

    Collector() {
        server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            for (int i = 0; i < 1000 && stall.load() && !stopping_.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = status.load();
            Json batch = Json::parse(req.body, nullptr, false);
            if (batch.is_discarded()) res.status = 400;
            if (res.status / 100 == 2) {
                std::lock_guard lock(mutex_);
                batches_.push_back(batch);
            }
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        test::WaitUntilListening(server_);
    }
    ~Collector() {
        stopping_.store(true);
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    std::vector<Json> Batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const Json& batch : Batches())
            for (const Json& event : batch)
                names.push_back(event.at("name").get<std::string>());
        return names;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Json> batches_;
    std::atomic<bool> stopping_{false};
    int port_ = -1;
};

// Waits for a condition another thread makes true; false when it never does.
bool Eventually(const std::function<bool()>& condition, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class AnalyticsQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        dir = (fs::temp_directory_path() / ("bh_analytics_" + std::to_string(::getpid()))).string();
        fs::remove_all(dir);
        queue().Close();
        queue().SetCollector("");
        queue().SetMaxRows(AnalyticsQueue::kMaxRows);
        AnalyticsClient::Get().Reset();
        std::string error;
        ASSERT_TRUE(queue().Open(dir, &error)) << error;
    }
    void TearDown() override {
        queue().SetCollector("");
        queue().Close();
        queue().SetMaxRows(AnalyticsQueue::kMaxRows);
        queue().SetDropObserver(nullptr);
        queue().SetUploadTimeout(0);
        fs::remove_all(dir);
    }
    // Lines the workers left for the main thread reach the log with the next frame.
    static int WarningsStartingWith(const std::string& text) {
        Engine::Get().RunFrame(1.0 / 60.0);
        int warnings = 0;
        for (const LogLine& line : Log::Lines())
            if (line.level == LogLevel::Warning && line.text.rfind(text, 0) == 0) ++warnings;
        return warnings;
    }
    static AnalyticsQueue& queue() { return AnalyticsQueue::Get(); }
    static void LogEvents(int from, int to) {
        for (int i = from; i < to; ++i)
            AnalyticsClient::Get().LogEvent("e" + std::to_string(i), "level", i);
    }
    static std::vector<std::string> NamesFrom(int from, int to) {
        std::vector<std::string> names;
        for (int i = from; i < to; ++i)
            names.push_back("e" + std::to_string(i));
        return names;
    }

    std::string dir;
};

TEST_F(AnalyticsQueueTest, EventsPersistAcrossReopen) {
    LogEvents(0, 3);
    AnalyticsClient::Get().LogEvent("Show_Banner", "Chapter_ID_0", "Level_ID");
    EXPECT_EQ(queue().Pending(), 4u);
    EXPECT_TRUE(fs::exists(fs::path(dir) / "analytics.db"));
    queue().Close();
    AnalyticsClient::Get().LogEvent("while closed");  // kept by the client only
    std::string error;
    ASSERT_TRUE(queue().Open(dir, &error)) << error;
    EXPECT_EQ(queue().Pending(), 4u);

    Collector collector;
    queue().SetCollector(collector.Url());
    ASSERT_TRUE(Eventually([] { return queue().Pending() == 0; }));
    std::vector<Json> batches = collector.Batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 4u);
    EXPECT_EQ(batches[0][1]["name"], "e1");
    EXPECT_EQ(batches[0][1]["parameter"], "level");
    EXPECT_EQ(batches[0][1]["value"], 1);
    EXPECT_EQ(batches[0][3]["value"], "Level_ID");
}

TEST_F(AnalyticsQueueTest, BatchesReachTheCollectorAndLeaveOnlyAfter2xx) {
    Collector collector;
    collector.status = 500;
    queue().SetCollector(collector.Url());
    LogEvents(0, 150);
    // Two answered attempts: the first failure was seen and retried, and nothing went.
    ASSERT_TRUE(Eventually([&] { return collector.requests.load() >= 2; }));
    EXPECT_EQ(queue().Pending(), 150u);

    collector.status = 204;
    queue().SetCollector(collector.Url());  // a new address ends the back-off at once
    ASSERT_TRUE(Eventually([] { return queue().Pending() == 0; }));
    EXPECT_EQ(collector.Names(), NamesFrom(0, 150));
    for (const Json& batch : collector.Batches())
        EXPECT_LE(batch.size(), AnalyticsQueue::kBatchSize);
    EXPECT_GE(collector.Batches().size(), 2u);
}

TEST_F(AnalyticsQueueTest, AStallingCollectorHoldsNothingUp) {
    Collector collector;
    collector.stall = true;
    queue().SetCollector(collector.Url());
    LogEvents(0, 3);
    ASSERT_TRUE(Eventually([&] { return collector.requests.load() >= 1; }));
    LogEvents(3, 5);  // appends go on while a post hangs
    EXPECT_EQ(queue().Pending(), 5u);
    queue().Close();  // cuts the hanging post
    std::string error;
    ASSERT_TRUE(queue().Open(dir, &error)) << error;
    EXPECT_EQ(queue().Pending(), 5u);
    EXPECT_TRUE(collector.Batches().empty());
}

TEST_F(AnalyticsQueueTest, TheCapDropsTheOldestWithOneWarningOnTheSendersThread) {
    std::mutex mutex;
    std::vector<std::thread::id> droppers;
    std::size_t dropped = 0;
    queue().SetDropObserver([&](std::size_t n) {
        std::lock_guard lock(mutex);
        droppers.push_back(std::this_thread::get_id());
        dropped += n;
    });
    queue().SetMaxRows(20);
    Log::Clear();
    LogEvents(0, 25);
    ASSERT_TRUE(Eventually([] { return queue().Pending() == 20u; }));
    LogEvents(25, 30);
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(mutex);
        return dropped == 10u;
    }));
    EXPECT_EQ(queue().Pending(), 20u);
    {
        std::lock_guard lock(mutex);
        for (std::thread::id id : droppers)
            EXPECT_NE(id, std::this_thread::get_id()) << "the main thread deleted rows";
    }
    EXPECT_EQ(WarningsStartingWith("Analytics queue is full"), 1);

    Collector collector;
    queue().SetCollector(collector.Url());
    ASSERT_TRUE(Eventually([] { return queue().Pending() == 0; }));
    EXPECT_EQ(collector.Names(), NamesFrom(10, 30));
}

// A stored row that is no event (from a damaged write or another version) never blocks the rest:
// it is set aside in the file, counted and reported, and every other event is sent.
TEST_F(AnalyticsQueueTest, ARowTheSenderCannotEncodeIsSetAsideAndTheRestGoOn) {
    LogEvents(0, 2);
    queue().Close();
    const std::string file = dir + "/analytics.db";
    const std::string bad =
        "INSERT INTO events(body) VALUES('{\"name\": \"cut off'), "
        "(CAST(X'7B226E616D65223A2280FF227D' AS TEXT)), ('[1, 2]'), ('" +
        std::string(50, '[') + std::string(50, ']') + "');";
    std::ofstream(dir + "/bad.sql") << bad;
    ASSERT_EQ(std::system(("sqlite3 '" + file + "' < '" + dir + "/bad.sql'").c_str()), 0);
    std::string error;
    ASSERT_TRUE(queue().Open(dir, &error)) << error;
    LogEvents(2, 4);
    Log::Clear();

    Collector collector;
    queue().SetCollector(collector.Url());
    ASSERT_TRUE(Eventually([] { return queue().Pending() == 0; }));
    EXPECT_EQ(collector.Names(), NamesFrom(0, 4));
    EXPECT_EQ(queue().SetAside(), 4u);
    EXPECT_EQ(WarningsStartingWith("Analytics event "), 4);
    queue().Close();
    FILE* count =
        popen(("sqlite3 '" + file + "' 'SELECT COUNT(*) FROM events_set_aside'").c_str(), "r");
    ASSERT_NE(count, nullptr);
    char text[16] = {};
    ASSERT_NE(fgets(text, sizeof text, count), nullptr);
    pclose(count);
    EXPECT_EQ(std::string(text), "4\n") << "the rows are kept, not dropped";
    ASSERT_TRUE(queue().Open(dir, &error)) << error;
    EXPECT_EQ(queue().SetAside(), 4u);
}

// A post whose answer is lost to the time-out is sent again; each event carries one id in both
// sends, so a collector counts it once.
TEST_F(AnalyticsQueueTest, AResendCarriesTheSameIdsSoItIsRecognised) {
    Collector collector;
    collector.stall = true;
    queue().SetUploadTimeout(0.3);
    queue().SetCollector(collector.Url());
    LogEvents(0, 5);
    ASSERT_TRUE(Eventually([&] { return collector.requests.load() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the sender gave up
    collector.stall = false;  // the collector takes the first post after all
    ASSERT_TRUE(Eventually([] { return queue().Pending() == 0; }));
    std::vector<Json> batches = collector.Batches();
    ASSERT_EQ(batches.size(), 2u);
    std::set<std::string> counted;
    for (const Json& batch : batches) {
        ASSERT_EQ(batch.size(), 5u);
        for (const Json& event : batch)
            counted.insert(event.at("id").get<std::string>());
    }
    EXPECT_EQ(counted.size(), 5u) << "five events, each with one id in both sends";
    // Ids differ from event to event, and from one run to the next.
    AnalyticsQueue::ToJson(AnalyticsEvent{});
    EXPECT_NE(Json::parse(AnalyticsQueue::ToJson(AnalyticsEvent{}))["id"],
              Json::parse(AnalyticsQueue::ToJson(AnalyticsEvent{}))["id"]);
}

TEST_F(AnalyticsQueueTest, DependencyCheckReportsOnAWorkerThread) {
    auto check = [] {
        auto result = std::make_shared<std::promise<std::pair<int, std::thread::id>>>();
        auto future = result->get_future();
        queue().CheckDependencies([result](int status) {
            result->set_value({status, std::this_thread::get_id()});
        });
        EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return future.get();
    };
    auto [status, thread] = check();
    EXPECT_EQ(status, 0);
    EXPECT_NE(thread, std::this_thread::get_id());

    queue().Close();
    std::string blocked = dir + "/not-a-dir";
    fs::create_directories(dir);
    std::ofstream(blocked) << "a file where the data folder should be";
    std::string error;
    EXPECT_FALSE(queue().Open(blocked, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(check().first, 1);
}

}  // namespace
}  // namespace bh
