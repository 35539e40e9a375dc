// The analytics mediator against the real event queue: the dependency check completes on the
// queue's worker thread, events are handed over before it has, and a failed check is reported on
// the main thread.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine_fixture.h"
#include "platform/net/analytics_client.h"
#include "platform/net/analytics_queue.h"
#include "services/analytics_mediator.h"
#include "services/service_classes.h"

namespace bh::test {
namespace {

class ServicesAnalyticsTest : public EngineTest {
  protected:
    std::filesystem::path dir;

    void SetUp() override {
        RegisterServiceClasses();
        EngineTest::SetUp();
        Log::Clear();
        Analytics_Mediator::RestoreStartValues();
        AnalyticsClient::Get().Reset();
        char pattern[] = "/tmp/bh-analytics-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AnalyticsQueue::Get().Close();
        std::filesystem::remove_all(dir);
    }
    // Frames until the condition holds; the worker answers within moments.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool Sent(const std::string& name) const {
        for (const auto& e : AnalyticsClient::Get().Accepted())
            if (e.name == name) return true;
        return false;
    }
};

TEST_F(ServicesAnalyticsTest, BecomesReadyFromTheWorkerAndSendsEventsBeforeThat) {
    std::string error;
    ASSERT_TRUE(AnalyticsQueue::Get().Open(dir.string(), &error)) << error;
    auto* analytics = Make("Ads_Mediator")->Add<Analytics_Mediator>();
    EXPECT_FALSE(analytics->ReadyToUse());
    // Not ready yet: the event starts one more check and is still handed over at once.
    analytics->Call_FireBase(Analytics_Type::Level_Start_Event, 3);
    ASSERT_EQ(AnalyticsClient::Get().Accepted().size(), 1u);
    const AnalyticsEvent& event = AnalyticsClient::Get().Accepted().front();
    EXPECT_EQ(event.name, "Level_3_Start");
    EXPECT_EQ(event.parameter, "Chapter_ID_0");
    EXPECT_EQ(event.value, "Level_ID");
    EXPECT_TRUE(FramesUntil([&] { return analytics->ReadyToUse(); }));
    EXPECT_FALSE(Logged("Could not resolve all Firebase dependencies: UnavailableQueue"));
}

TEST_F(ServicesAnalyticsTest, FailedCheckIsAnErrorLineAndEventsStillGo) {
    // A data directory under a plain file cannot be made: the queue does not open.
    std::filesystem::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(AnalyticsQueue::Get().Open((blocker / "data").string(), nullptr));
    auto* analytics = Make("Ads_Mediator")->Add<Analytics_Mediator>();
    EXPECT_TRUE(FramesUntil(
        [&] { return Logged("Could not resolve all Firebase dependencies: UnavailableQueue"); }));
    EXPECT_FALSE(analytics->ReadyToUse());
    analytics->Call_FireBase(Analytics_Type::Show_Banner_Event, 0);
    EXPECT_TRUE(Sent("Show_Banner"));
}

TEST_F(ServicesAnalyticsTest, OutOfRangeValuesSendNothing) {
    auto* analytics = Make("Ads_Mediator")->Add<Analytics_Mediator>();
    for (int value : {-1, 11, 1000})
        analytics->Call_FireBase(Analytics_Type(value), 3);
    EXPECT_TRUE(AnalyticsClient::Get().Accepted().empty());
    analytics->Call_FireBase(Analytics_Type::Level_Complete_Event, 10);
    EXPECT_TRUE(Sent("Level_10_Completed"));
}

}  // namespace
}  // namespace bh::test
