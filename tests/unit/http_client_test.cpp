// HTTP against a local server started by the test: statuses, redirects, time-outs, size caps,
// bad addresses, file and asset reads, and the text reader's UTF-16 counting.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/http_client.h"
#include "platform/net/network.h"
#include "platform/net/web_request.h"
#include "platform/scene/assets.h"
#include "platform/system/log.h"
#include "server_ready.h"

namespace bh {
namespace {

namespace fs = std::filesystem;

// A server on 127.0.0.1 at a free port, serving a few fixed answers, stopped with the test.
class LocalServer {
  public:
    // Routes are registered and the port bound before the thread starts, because
    // listen_after_bind() blocks its thread until stop(). Binding on the calling thread also sets
    // port_ before a test can build an address with Url().
    LocalServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // The redirect names only a path, so the client has to resolve it against the server it
        // has just asked. A test that follows it sees /hello's 200 and body, not the 302.
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10000, 'x'), "text/plain");
        });
        // A chunked answer carries no Content-Length, so a size cap can't be applied from the
        // headers and has to act while the body arrives. The provider is called again with the
        // offset grown by what was written: 20 chunks of 500 bytes bring it to 10000, where done()
        // ends the body.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= 10000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string chunk(500, 'y');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // Answers after at most 500 x 10 ms = 5 s, or within about 10 ms of release_ being set.
        // That upper bound is what the time-out and abort tests measure themselves against.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 500 && !release_.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // Returns the request's content type, a space and its body, so a single comparison checks
        // both.
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + " " + req.body, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        test::WaitUntilListening(server_);
    }
    // The order matters: release_ first lets a handler still sleeping in /stall return, so
    // shutdown need not sit out the rest of its 5 s. stop() then ends listen_after_bind(), and
    // only after that can join() return. Destroying a thread that is still joinable would
    // terminate the program.
    ~LocalServer() {
        release_.store(true);
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    bool Bound() const { return port_ > 0; }

  private:
    httplib::Server server_;
    std::thread thread_;
    // Atomic because the test's thread sets it while a server thread polls it in /stall.
    std::atomic<bool> release_{false};
    int port_ = -1;
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        // A fatal failure in SetUp makes gtest skip the test body, so no request goes out to port
        // -1.
        ASSERT_TRUE(server.Bound());
    }
    // Address maps are static state that outlives the fixture; clearing them keeps the
    // probe.example mapping out of later tests.
    void TearDown() override { Network::ClearAddressMaps(); }
    // gtest builds a new fixture for each test, so each has its own server and port.
    LocalServer server;
};

TEST_F(HttpClientTest, AnswersCarryStatusAndBody) {
    HttpResponse ok = HttpClient::Get(server.Url("/hello"));
    EXPECT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "hello");

    HttpResponse missing = HttpClient::Get(server.Url("/missing"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.error.empty());  // an answer, just not a good one

    HttpResponse moved = HttpClient::Get(server.Url("/moved"));
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "hello");

    // No content type is passed to Post here; the echo shows that JSON is what it sends by
    // default.
    HttpResponse posted = HttpClient::Post(server.Url("/echo"), R"({"a":1})");
    EXPECT_EQ(posted.body, R"(application/json {"a":1})");

    // The driver's address maps send a fixed address to the local server.
    Network::AddAddressMap("https://probe.example/", server.Url("/"));
    EXPECT_EQ(HttpClient::Get("https://probe.example/hello").body, "hello");
}

TEST_F(HttpClientTest, FailuresAreErrorsNotCrashes) {
    struct Case {
        std::string url;
        std::size_t maxBytes;
        const char* error;  // expected text, or nullptr for any
    };
    const Case cases[] = {
        {server.Url("/big"), 1000, "response too large"},
        {server.Url("/big-chunked"), 1000, "response too large"},
        {"http://no-such-host.invalid/", 1000, nullptr},
        {"not an address", 1000, nullptr},
        {"http://", 1000, nullptr},
        {"ftp://127.0.0.1/file", 1000, nullptr},
        {"", 1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpResponse r = HttpClient::Get(c.url, 5, c.maxBytes);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
        if (c.error) {
            EXPECT_EQ(r.error, c.error);
        }
        // Even for the capped downloads, where up to 1000 bytes could have been read, no partial
        // body is handed over.
        EXPECT_TRUE(r.body.empty());
    }
}

TEST_F(HttpClientTest, AStalledServerIsCutAtTheTimeOut) {
    auto start = std::chrono::steady_clock::now();
    HttpResponse r = HttpClient::Get(server.Url("/stall"), 0.5);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
    // The limit leaves a second of slack over the 0.5 s time-out for a busy machine, yet stays far
    // below the 5 s the server would take.
    EXPECT_LT(took,
              1.5);  // behaviour: the call gives up at its time-out, not when the server answers
}

TEST_F(HttpClientTest, FileAndAssetAddressesReadFromDisk) {
    // The process id keeps runs going on at the same time out of each other's directory.
    fs::path root = fs::temp_directory_path() / ("bh_http_" + std::to_string(::getpid()));
    fs::create_directories(root / "assets" / "data");
    std::ofstream(root / "assets" / "data" / "note.txt") << "asset text";
    std::ofstream(root / "secret.txt") << "outside";
    // The asset directory is shared by the whole process, so it is saved here and put back before
    // the files are removed.
    std::string savedDir = Assets::Dir();
    Assets::SetDir((root / "assets").string());

    EXPECT_EQ(HttpClient::Get("file://" + (root / "secret.txt").string()).body, "outside");
    EXPECT_EQ(HttpClient::Get("asset://data/note.txt").body, "asset text");
    // %6E is "n": asset addresses are percent-decoded before the file is looked up.
    EXPECT_EQ(HttpClient::Get("asset://data/%6Eote.txt").body, "asset text");
    // secret.txt exists one level above the asset directory, so the climbing paths fail for
    // leaving it, not for naming a missing file. The %2E%2E form decodes to "..", which means the
    // check has to hold for the decoded path.
    for (const char* bad :
         {"asset://../secret.txt", "asset://data/../../secret.txt", "asset:///etc/passwd",
          "asset://data/%2E%2E/%2E%2E/secret.txt", "asset://data/none.txt", "file://relative"}) {
        SCOPED_TRACE(bad);
        HttpResponse r = HttpClient::Get(bad);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.body.empty());
    }

    Assets::SetDir(savedDir);
    fs::remove_all(root);
}

TEST_F(HttpClientTest, WebRequestCompletesOffTheCallingThread) {
    auto r = WebRequest::Get(server.Url("/hello"), 5, 1000);
    auto slow = WebRequest::Get(server.Url("/stall"), 5, 1000);
    // Polls for up to 5 s but leaves as soon as the request is done, normally long before /stall
    // answers the second one.
    for (int i = 0; i < 500 && !r->IsDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(r->IsDone());
    EXPECT_TRUE(r->Succeeded());
    EXPECT_EQ(r->Text(), "hello");
    EXPECT_EQ(r->Bytes(), std::vector<std::uint8_t>({'h', 'e', 'l', 'l', 'o'}));

    EXPECT_FALSE(slow->IsDone());
    // Abort takes effect at once for the caller: IsDone() is true on the next line, with no wait
    // for the server.
    slow->Abort();
    EXPECT_TRUE(slow->IsDone());
    EXPECT_FALSE(slow->Succeeded());
    EXPECT_EQ(slow->Error(), "aborted");
}

// Built from ints so that zero bytes are kept; a plain string literal turned into std::string
// would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}

TEST(HttpTextReader, CountsUtf16UnitsAndPadsWithNul) {
    struct Case {
        std::string body;
        std::size_t length;
        // Units asked of Utf16Prefix, which may be more than the body has. "hello" with n = 8
        // gives its 5 units and 3 NULs, while the length stays 5.
        std::size_t n;
        std::string prefix;
    };
    const std::string nul(1, '\0');
    const Case cases[] = {
        {"hello", 5, 8, "hello" + nul + nul + nul},
        {"h\xC3\xA9llo", 5, 2, "h\xC3\xA9"},                 // é: two bytes, one unit
        {"\xE2\x82\xAC!", 2, 2, "\xE2\x82\xAC!"},            // €: three bytes, one unit
        {"a\xF0\x9F\x98\x80z", 4, 4, "a\xF0\x9F\x98\x80z"},  // an emoji: two units
        {"a\xF0\x9F\x98\x80z", 4, 2, "a\xEF\xBF\xBD"},       // cut inside the pair
        {"\xEF\xBB\xBFok", 2, 3, "ok" + nul},                // UTF-8 byte-order mark dropped
        {Bytes({0xFF, 0xFE, 'h', 0, 'i', 0}), 2, 2, "hi"},   // UTF-16LE
        {Bytes({0xFE, 0xFF, 0, 'h', 0x20, 0xAC}), 2, 3, "h\xE2\x82\xAC" + nul},  // UTF-16BE
        {Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), 2, 2,
         "\xF0\x9F\x98\x80"},                                  // LE surrogate pair
        {Bytes({0xFF, 0xFE, 0, 0, 'A', 0, 0, 0}), 1, 1, "A"},  // UTF-32LE
        {"a\xFF"
         "b",
         3, 3,
         "a\xEF\xBF\xBD"
         "b"},  // a stray byte: U+FFFD
        {"", 0, 3, nul + nul + nul},
    };
    // Two cases need care. Cutting "a", emoji, "z" at 2 units leaves half a surrogate pair, which
    // comes out as U+FFFD. The UTF-32LE mark begins with the UTF-16LE mark FF FE, so the longer
    // one has to be recognised first; read as UTF-16LE, that body would count 3 units instead of
    // 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(HttpClient::Utf16Length(c.body), c.length);
        EXPECT_EQ(HttpClient::Utf16Prefix(c.body, c.n), c.prefix);
    }
    std::string longText(200, 'q');
    EXPECT_EQ(HttpClient::Utf16Prefix(longText, 80), std::string(80, 'q'));
}

}  // namespace
}  // namespace bh
