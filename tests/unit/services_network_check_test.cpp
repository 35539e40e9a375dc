// The connectivity probe against a local server: the first 80 characters of a 2xx body padded
// with NULs, and the empty string for 299, errors and bad addresses.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>

#include "server_ready.h"
#include "services/network_check.h"

namespace bh {
namespace {

// Serves fixed answers from a background thread; the routes are added before it starts listening,
// so no request meets a half-filled table.
class ProbeServer {
  public:
    ProbeServer() {
        Answer("/short", 200, "hello");
        Answer("/long", 200, std::string(100, 'a') + "tail");
        Answer("/accepted", 298, "edge!");
        Answer("/odd", 299, "never");
        Answer("/missing", 404, "not here");
        Answer("/accents", 200, "h\xC3\xA9llo");  // "héllo": 6 bytes, 5 characters
        // Bound before the thread starts, so port_ is fixed by the time Url reads it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        test::WaitUntilListening(server_);
    }
    ~ProbeServer() {
        // Stopping makes listen_after_bind return; without it the join would wait forever.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    void Answer(const std::string& path, int status, const std::string& body) {
        // Copies are captured because the handler runs after Answer has returned.
        server_.Get(path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain");
        });
    }
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// The count is passed in because size() gives bytes: the accented word has 6 bytes but 5
// characters, so it gets 75 NULs. A count above 80 would wrap the unsigned subtraction.
std::string Padded(const std::string& text, std::size_t characters) {
    return text + std::string(80 - characters, '\0');
}

TEST(ServicesNetworkCheck, ProbeKeepsEightyCharactersOfA2xxBody) {
    ProbeServer server;
    NetworkCheck check;
    struct Case {
        std::string address;
        std::string expected;
    };
    // The 104-character body is cut before its tail, and 298 beside 299 pins where acceptance
    // ends.
    const Case cases[] = {
        {server.Url("/short"), Padded("hello", 5)},
        {server.Url("/long"), std::string(80, 'a')},
        {server.Url("/accepted"), Padded("edge!", 5)},
        {server.Url("/accents"), Padded("h\xC3\xA9llo", 5)},
        {server.Url("/odd"), ""},
        {server.Url("/missing"), ""},
        {"http://no-such-host.invalid/", ""},
        {"not an address", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check.GetHtmlFromUri(c.address), c.expected) << c.address;
}

}  // namespace
}  // namespace bh
