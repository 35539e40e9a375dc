// Hostile networks: a local server that stalls after its headers, resets the connection mid-body,
// streams a 1 GB body, answers with the wrong kind of document, loops its redirects, trickles a
// byte every 100 ms, or speaks TLS with a certificate nobody signed. The game's own paths (the
// house-ad catalogue and pictures, the connectivity probe, the analytics upload) must each end by
// their time-out or size cap, say so in a warning naming the address and the reason, and never
// hold up a frame.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "houseads/house_ad_classes.h"
#include "houseads/house_ad_server_data.h"
#include "platform/animation/animation.h"
#include "platform/net/analytics_client.h"
#include "platform/net/analytics_queue.h"
#include "platform/net/network.h"
#include "platform/storage/persistent_store.h"
#include "platform/ui/ui_system.h"
#include "server_ready.h"
#include "services/network_check.h"
#include "services/service_classes.h"

namespace bh::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

constexpr std::size_t kHugeBytes = std::size_t(1) << 30;
constexpr double kFrameBudgetSeconds = 0.1;  // generous: only a blocked main thread exceeds it

// A server that answers every connection with headers and the start of a long body, then resets
// the connection (a close with a zero linger time sends a reset instead of an orderly end).
class ResettingServer {
  public:
    ResettingServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            listen(listener_, 16) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ResettingServer() {
        stopping_.store(true);
        thread_.join();
        close(listener_);
    }
    int Port() const { return port_; }

  private:
    void Serve() {
        while (!stopping_.load()) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int connection = accept(listener_, nullptr, nullptr);
            if (connection >= 0) CutMidBody(connection);
        }
    }
    static void CutMidBody(int connection) {
        char request[4096];
        pollfd p{connection, POLLIN, 0};
        if (poll(&p, 1, 1000) > 0) (void)!read(connection, request, sizeof request);
        const std::string start =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
            "Content-Length: 100000\r\n\r\n" +
            std::string(1000, '[');
        (void)!write(connection, start.data(), start.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        linger abrupt{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        close(connection);
    }

    int listener_ = -1;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

// The bad servers: one plain, one that resets its connections, one with a self-signed
// certificate. Every route answers GET and POST alike; nothing they send is compressed, so a
// trickle stays a trickle.
class HostileServer {
  public:
    explicit HostileServer(const fs::path& dir)
        : cert_((dir / "cert.pem").string()),
          key_((dir / "key.pem").string()),
          tls_(cert_.c_str(), key_.c_str()) {
        Route(plain_, "/stall", [this](auto&, auto& res) { Stall(res); });
        Route(plain_, "/huge", [this](auto&, auto& res) { Huge(res); });
        Route(plain_, "/trickle", [this](auto&, auto& res) { Trickle(res); });
        Route(plain_, "/loop", [](auto&, auto& res) { res.set_redirect("/loop"); });
        Route(plain_, "/html", [](auto&, auto& res) {
            res.set_content("<!DOCTYPE html><html><body>Welcome!</body></html>", "text/html");
        });
        Route(plain_, "/text",
              [](auto&, auto& res) { res.set_content("a picture, honestly", "text/plain"); });
        Route(tls_, "/ok", [](auto&, auto& res) { res.set_content("[]", "application/json"); });
        for (httplib::Server* s : {&plain_, static_cast<httplib::Server*>(&tls_)}) {
            ports_.push_back(s->bind_to_any_port("127.0.0.1"));
            threads_.emplace_back([s] { s->listen_after_bind(); });
            test::WaitUntilListening(*s);
        }
    }
    ~HostileServer() {
        stopping_.store(true);
        for (httplib::Server* s : {&plain_, static_cast<httplib::Server*>(&tls_)})
            s->stop();
        for (auto& t : threads_)
            t.join();
    }
    bool Ready() const {
        return tls_.is_valid() && reset_.Port() > 0 &&
               std::all_of(ports_.begin(), ports_.end(), [](int p) { return p > 0; });
    }
    std::string Plain() const { return "http://127.0.0.1:" + std::to_string(ports_[0]); }
    std::string Tls() const { return "https://127.0.0.1:" + std::to_string(ports_[1]); }
    std::string Resetting() const { return "http://127.0.0.1:" + std::to_string(reset_.Port()); }
    std::size_t HugeBytesSent() const { return hugeSent_.load(); }

  private:
    static constexpr const char* kType = "application/octet-stream";

    static void Route(httplib::Server& s, const std::string& path, Handler handler) {
        s.Get(path, handler);
        s.Post(path, handler);
    }
    bool Wait(std::chrono::milliseconds time) {
        std::this_thread::sleep_for(time);
        return !stopping_.load();
    }
    // Headers, then nothing until the test ends.
    void Stall(httplib::Response& res) {
        res.set_chunked_content_provider(kType, [this](std::size_t, auto&) {
            while (Wait(std::chrono::milliseconds(10))) {
            }
            return false;
        });
    }
    // A gigabyte, produced as it is sent and never held.
    void Huge(httplib::Response& res) {
        res.set_chunked_content_provider(kType, [this](std::size_t, auto& sink) {
            static const std::string block(64u << 10, ' ');
            if (stopping_.load() || hugeSent_.load() >= kHugeBytes) return false;
            if (!sink.write(block.data(), block.size())) return false;
            hugeSent_ += block.size();
            return true;
        });
    }
    void Trickle(httplib::Response& res) {
        res.set_chunked_content_provider(kType, [this](std::size_t, auto& sink) {
            return Wait(std::chrono::milliseconds(100)) && sink.write(" ", 1);
        });
    }

    std::string cert_, key_;
    httplib::Server plain_;
    httplib::SSLServer tls_;
    ResettingServer reset_;
    std::vector<int> ports_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> hugeSent_{0};
};

// What a case serves and how the game must end it.
struct Case {
    std::string path;    // on the hostile server, through the game's address maps
    std::string reason;  // a part of the warning's reason
};

class HostileNetwork : public EngineTest {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/bh-hostile-XXXXXX";
        certDir = mkdtemp(pattern);
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " +
            (certDir / "key.pem").string() + " -out " + (certDir / "cert.pem").string() +
            " >/dev/null 2>&1";
        certMade = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(certDir); }

    void SetUp() override {
        ASSERT_TRUE(certMade) << "the openssl tool (scripts/setup installs it) made no certificate";
        RegisterUi();
        RegisterAnimationAndMedia();
        RegisterServiceClasses();
        RegisterHouseAdClasses();
        EngineTest::SetUp();
        Log::Clear();
        HouseAdServerData::RestoreStartValues();
        char pattern[] = "/tmp/bh-hostile-data-XXXXXX";
        dataDir = mkdtemp(pattern);
        std::string error;
        ASSERT_TRUE(PersistentStore::Main().Open(dataDir.string(), &error)) << error;
        server = std::make_unique<HostileServer>(certDir);
        ASSERT_TRUE(server->Ready());
        // The game's own addresses, sent to the hostile servers as `net map` does.
        Network::AddAddressMap("http://hostile.test/reset", server->Resetting() + "/reset");
        Network::AddAddressMap("http://hostile.test/", server->Plain() + "/");
        Network::AddAddressMap("https://hostile.test/", server->Tls() + "/");
    }
    void TearDown() override {
        EngineTest::TearDown();
        AnalyticsQueue::Get().SetCollector("");
        AnalyticsQueue::Get().Close();
        server.reset();
        Network::ClearAddressMaps();
        HouseAdServerData::RestoreStartValues();
        PersistentStore::Main().Close();
        fs::remove_all(dataDir);
    }

    // Frames, each timed around the engine's frame, until `done` holds or `seconds` pass.
    void RunFramesUntil(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && Clock::now() < end) {
            const auto start = Clock::now();
            Engine::Get().RunFrame(1.0 / 60.0);
            longestFrame = std::max(longestFrame, Seconds(Clock::now() - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
    static bool Warned(const std::string& address, const std::string& reason) {
        for (const LogLine& line : Log::Lines())
            if (line.level == LogLevel::Warning && line.text.find(address) != std::string::npos &&
                line.text.find(reason) != std::string::npos)
                return true;
        return false;
    }
    static std::string Address(const Case& c) {
        return (c.path == "ok" ? "https://hostile.test/" : "http://hostile.test/") + c.path;
    }

    static inline fs::path certDir;
    static inline bool certMade = false;
    fs::path dataDir;
    std::unique_ptr<HostileServer> server;
    double longestFrame = 0;
};

const std::string kTimeOut = "Timeout was reached";
const std::string kTooLarge = "response too large";
const std::string kReset = "Connection reset by peer";
const std::string kRedirects = "Number of redirects hit maximum amount";
const std::string kCertificate = "self-signed certificate";

TEST_F(HostileNetwork, HouseAdDownloadsEndByTheirLimitsWithAWarning) {
    const Case catalogueCases[] = {
        {"stall", kTimeOut},  {"reset", kReset},     {"huge", kTooLarge},  {"html", "is not JSON"},
        {"loop", kRedirects}, {"trickle", kTimeOut}, {"ok", kCertificate},
    };
    const Case pictureCases[] = {
        {"stall", kTimeOut},           {"reset", kReset},    {"huge", kTooLarge},
        {"text", "not a PNG or JPEG"}, {"loop", kRedirects}, {"trickle", kTimeOut},
        {"ok", kCertificate},
    };
    auto* catalogue = Make("HouseAds")->Add<HouseAdServerData>();
    catalogue->downloadTimeout = 2.0f;
    Frames(1);  // its first frame's download, of no address, fails at once
    // The pictures all at once, in the background; the catalogues one after another, as the game
    // downloads them.
    for (const Case& c : pictureCases)
        catalogue->adData.push_back({"", "com.cradlewick." + c.path, Address(c), "P", "1"});
    for (int i = 0; i < int(catalogue->adData.size()); ++i)
        catalogue->DownloadImages(i);
    for (const Case& c : catalogueCases) {
        const std::string address = Address(c) + "?catalogue";
        catalogue->AND_Ad_Json_link = address;
        catalogue->StartSequence(catalogue->DownloadCatalogue());
        RunFramesUntil([&] { return Warned(address, c.reason); }, 10);
        EXPECT_TRUE(Warned(address, c.reason)) << "catalogue " << c.path;
    }
    auto picturesWarned = [&] {
        return std::all_of(std::begin(pictureCases), std::end(pictureCases),
                           [](const Case& c) { return Warned(Address(c), c.reason); });
    };
    RunFramesUntil(picturesWarned, 10);
    for (const Case& c : pictureCases)
        EXPECT_TRUE(Warned(Address(c), c.reason)) << "picture " << c.path;
    EXPECT_FALSE(catalogue->isLoaded);
    EXPECT_EQ(catalogue->adData.size(), std::size(pictureCases));
    EXPECT_LT(longestFrame, kFrameBudgetSeconds);
    EXPECT_LT(server->HugeBytesSent(), std::size_t(64) << 20);
}

TEST_F(HostileNetwork, TheConnectivityProbeEndsByItsTimeOut) {
    const Case cases[] = {
        {"stall", ""}, {"reset", ""}, {"huge", ""}, {"loop", ""}, {"trickle", ""}, {"ok", ""},
    };
    struct Probe {
        std::future<std::string> html;
        std::atomic<double> seconds{-1};
    };
    std::vector<std::unique_ptr<Probe>> probes;
    // The probe blocks its caller by design, so it runs beside the frames, not in them.
    for (const Case& c : cases) {
        auto probe = std::make_unique<Probe>();
        Probe* p = probe.get();
        const std::string address = Address(c);
        p->html = std::async(std::launch::async, [p, address] {
            const auto start = Clock::now();
            std::string html = NetworkCheck().GetHtmlFromUri(address);
            p->seconds.store(Seconds(Clock::now() - start));
            return html;
        });
        probes.push_back(std::move(probe));
    }
    RunFramesUntil(
        [&] {
            return std::all_of(probes.begin(), probes.end(),
                               [](const auto& p) { return p->seconds.load() >= 0; });
        },
        30);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(probes[i]->html.get(), "") << cases[i].path;
        // Ten seconds is the probe's time-out; a little more for a loaded machine.
        EXPECT_LT(probes[i]->seconds.load(), 15.0) << cases[i].path;
        EXPECT_GE(probes[i]->seconds.load(), 0.0) << cases[i].path;
    }
    EXPECT_LT(longestFrame, kFrameBudgetSeconds);
    EXPECT_LT(server->HugeBytesSent(), std::size_t(64) << 20);
}

TEST_F(HostileNetwork, AFailingAnalyticsUploadIsAWarningAndKeepsTheEvents) {
    const Case cases[] = {
        {"stall", kTimeOut},  {"reset", kReset},    {"huge", kTooLarge},
        {"loop", kRedirects}, {"ok", kCertificate},
    };
    AnalyticsClient::Get().Reset();
    std::string error;
    ASSERT_TRUE(AnalyticsQueue::Get().Open(dataDir.string(), &error)) << error;
    AnalyticsClient::Get().LogEvent("hostile", "value", 1);
    for (const Case& c : cases) {
        AnalyticsQueue::Get().SetCollector(Address(c));
        const std::string sentTo = Network::Rewrite(Address(c));
        const auto start = Clock::now();
        RunFramesUntil([&] { return Warned(sentTo, c.reason); }, 20);
        EXPECT_TRUE(Warned(sentTo, c.reason)) << c.path;
        // The upload's time-out is ten seconds; a little more for a loaded machine.
        EXPECT_LT(Seconds(Clock::now() - start), 15.0) << c.path;
    }
    EXPECT_EQ(AnalyticsQueue::Get().Pending(), 1u);
    EXPECT_LT(longestFrame, kFrameBudgetSeconds);
}

}  // namespace
}  // namespace bh::test
