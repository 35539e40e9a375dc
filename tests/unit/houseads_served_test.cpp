// The house-ad scenarios that need a catalogue server. Each script in tests/scenarios/served/
// runs in the test build of the game (headless, in a fresh data directory) while this test
// serves catalogues, lists and pictures from 127.0.0.1. A script sends the game's fixed
// addresses here with `net map https://cdn.babyhouse.example/ ${SERVER}/`, ${SERVER} being
// replaced by this server's address. Header lines as for every scenario script: `#! args:`,
// `#! exit:` and `#! stderr:`, and `#! peak-memory-mb: N`, the most memory the game may hold.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <stb/stb_image_write.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>
#include "bh_test_paths.h"
#include "server_ready.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bh {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kCdn = "https://cdn.babyhouse.example/";

// A w x h PNG of one colour.
std::string Png(int w, int h, unsigned rgb) {
    std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = (unsigned char)(rgb >> 16);
        pixels[i + 1] = (unsigned char)(rgb >> 8);
        pixels[i + 2] = (unsigned char)rgb;
    }
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char*>(data), std::size_t(size));
        },
        &out, w, h, 3, pixels.data(), w * 3);
    return out;
}

// A PNG whose header declares 64x64 pixels and whose image data inflates to about `megabytes`
// MB: the rows, then zeros for ever. Each megabyte of zeros is compressed once and its bytes
// repeated (a full flush makes every such stretch stand alone), so the file costs nothing to make.
std::string InflatingPng(int megabytes) {
    const int side = 64;
    std::vector<unsigned char> zeros(1u << 20, 0);
    z_stream z{};
    deflateInit(&z, 9);
    auto deflateStretch = [&](int flush) {
        std::string out;
        std::vector<unsigned char> buffer(1u << 16);
        z.next_in = zeros.data();
        z.avail_in = flush == Z_FINISH ? 0 : uInt(zeros.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
        return out;
    };
    std::string data = deflateStretch(Z_FULL_FLUSH);  // the zlib header, rows and the first MB
    const std::string stretch = deflateStretch(Z_FULL_FLUSH);
    for (int i = 2; i < megabytes; ++i)
        data += stretch;
    data += deflateStretch(Z_FINISH);
    deflateEnd(&z);
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& body) {
        std::string typed = type + body;
        auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
        return be32(std::uint32_t(body.size())) + typed + be32(std::uint32_t(crc));
    };
    std::string header = be32(side) + be32(side) + std::string{8, 2, 0, 0, 0};  // 8-bit RGB
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", "");
}

Json Entry(const std::string& id, const std::string& picture, Json value = "1") {
    return {{"id", id},
            {"name", picture.substr(0, picture.find('.'))},
            {"image_url", std::string(kCdn) + "pictures/" + picture},
            {"value", value},
            {"desc", "fun"}};
}

Json ListEntry(const std::string& id, const std::string& picture, const std::string& value) {
    return {{"id_ios", "id100" + std::to_string(id.size())},
            {"id_android", id},
            {"name", picture.substr(0, picture.find('.'))},
            {"image_url", std::string(kCdn) + "pictures/" + picture},
            {"value_ios", "1"},
            {"value_android", value},
            {"desc", "fun"}};
}

// What the server answers: path -> body. Catalogue entries are named after their pictures.
std::map<std::string, std::string> Documents() {
    const Json alpha = Entry("com.cradlewick.alpha", "alpha.png");
    const Json beta = Entry("com.cradlewick.beta", "beta.png");
    const Json gamma = Entry("com.cradlewick.gamma", "gamma.png");
    Json missingDesc = beta;
    missingDesc.erase("desc");
    Json nullName = alpha;
    nullName["name"] = nullptr;
    Json localPicture = alpha;  // a game file, named by a catalogue from the network
    localPicture["image_url"] = "asset://houseads/bubble_farm.png";
    std::map<std::string, std::string> docs = {
        {"/catalogues/three.json", Json{alpha, beta, gamma}.dump(2)},
        {"/catalogues/two.json", Json{alpha, beta}.dump(2)},
        {"/catalogues/active_inactive.json",
         Json{alpha, Entry("com.cradlewick.beta", "beta.png", "0")}.dump()},
        {"/catalogues/first_inactive.json",
         Json{Entry("com.cradlewick.alpha", "alpha.png", "0"), beta, gamma}.dump()},
        {"/catalogues/solo.json", Json{Entry("com.cradlewick.solo", "solo.png")}.dump()},
        {"/catalogues/value_number.json",
         Json{Entry("https://games.cradlewick.example/alpha", "alpha.png", 1)}.dump()},
        {"/catalogues/value_texts.json", Json{Entry("com.cradlewick.alpha", "alpha.png", "true"),
                                              Entry("com.cradlewick.beta", "beta.png", "01")}
                                             .dump()},
        {"/catalogues/member_missing.json", Json{alpha, missingDesc, gamma}.dump()},
        {"/catalogues/member_null.json", Json{nullName, beta}.dump()},
        {"/catalogues/not_json.json", "<html><body>Sorry, we moved</body></html>"},
        {"/catalogues/broken_picture.json",
         Json{Entry("com.cradlewick.alpha", "broken.png")}.dump()},
        {"/catalogues/huge_picture.json", Json{Entry("com.cradlewick.alpha", "huge.png")}.dump()},
        {"/catalogues/local_picture.json", Json{localPicture}.dump()},
        {"/catalogues/stall.json", Json{alpha, Entry("com.cradlewick.beta", "stall.png")}.dump()},
        {"/catalogues/oversized.json", "[" + std::string(300 << 10, ' ') + "]"},
        // Terminal commands (clear the screen, set the window title) and a long tail, not JSON.
        {"/catalogues/raw_escapes.json",
         "\x1b[2J\x1b]0;owned\x07\r\x9b" + std::string(100000, 'A') + "\xc2\x9b"},
        // Nested far deeper than any catalogue.
        {"/catalogues/deep.json", std::string(100000, '[') + std::string(100000, ']')},
        // Valid JSON whose id and picture address hold terminal commands.
        {"/catalogues/escaped_ids.json",
         Json{Entry("com.cradlewick.\x1b[31mred", "\x1b[2J.png")}.dump()},
        {"/lists/on.json", Json{ListEntry("com.cradlewick.alpha", "alpha.png", "1"),
                                ListEntry("com.cradlewick.beta", "beta.png", "0")}
                               .dump(2)},
        {"/pictures/alpha.png", Png(64, 64, 0xFF5C9D)},
        {"/pictures/beta.png", Png(64, 48, 0x4DB8FF)},
        {"/pictures/gamma.png", Png(48, 64, 0x6BD66B)},
        {"/pictures/solo.png", Png(32, 32, 0xFFB830)},
        {"/pictures/broken.png", "\x89PNG\r\n\x1a\n but the rest is not a picture"},
        {"/pictures/huge.png", Png(5000, 1, 0x000000)},
        // 2 MB that inflate to 2 GB.
        {"/pictures/inflating.png", InflatingPng(2000)},
        {"/catalogues/inflating.json", Json{Entry("com.cradlewick.alpha", "inflating.png")}.dump()},
    };
    return docs;
}

class CatalogueServer {
  public:
    CatalogueServer() : documents_(Documents()) {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/pictures/stall.png") return Stall(res);
            auto it = documents_.find(req.path);
            if (it == documents_.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            res.set_content(it->second, req.path.ends_with(".png") ? "image/png" : "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        test::WaitUntilListening(server_);
    }
    ~CatalogueServer() {
        release_.store(true);
        server_.stop();
        thread_.join();
    }
    bool Bound() const { return port_ > 0; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    // Holds the answer back until the test ends: the game's time-out has to end the download.
    void Stall(httplib::Response& res) {
        for (int i = 0; i < 3000 && !release_.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("late", "text/plain");
    }

    std::map<std::string, std::string> documents_;
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> release_{false};
    int port_ = -1;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The values of every `#! NAME: ` header line of a script.
std::vector<std::string> Header(const std::string& script, const std::string& name) {
    std::vector<std::string> values;
    std::istringstream lines(script);
    const std::string prefix = "#! " + name + ": ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) values.push_back(line.substr(prefix.size()));
    return values;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Runs the program with its output in two files; the exit status, or 128 + the signal. *peakMb
// gets the most memory it held at once.
int RunProgram(std::vector<std::string> args, const fs::path& out, const fs::path& err,
               long* peakMb) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    *peakMb = usage.ru_maxrss / 1024;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> ServedScripts() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(BH_TEST_DIR) / "scenarios/served", ec))
        if (e.path().extension() == ".drive") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class HouseAdServedScenario : public ::testing::TestWithParam<std::string> {};

TEST_P(HouseAdServedScenario, Runs) {
    CatalogueServer server;
    ASSERT_TRUE(server.Bound());
    const fs::path source = fs::path(BH_TEST_DIR) / "scenarios/served" / (GetParam() + ".drive");
    std::string script = ReadFile(source);
    ReplaceAll(script, "${SERVER}", server.Address());

    char pattern[] = "/tmp/bh-houseads-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    std::ofstream(dir / "script.drive") << script;
    std::vector<std::string> args = {BH_BABYHOUSE_TEST_EXE,
                                     "--headless",
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--scene-dir",
                                     std::string(BH_TEST_DIR) + "/scenes",
                                     "--seed",
                                     "1"};
    for (const std::string& line : Header(script, "args")) {
        std::istringstream words(line);
        for (std::string w; words >> w;)
            args.push_back(w);
    }
    args.push_back("--script");
    args.push_back((dir / "script.drive").string());

    long peakMb = 0;
    const int status = RunProgram(args, dir / "stdout.txt", dir / "stderr.txt", &peakMb);
    const std::string err = ReadFile(dir / "stderr.txt");
    const std::vector<std::string> exits = Header(script, "exit");
    const int wanted = exits.empty() ? 0 : std::stoi(exits.front());
    const std::string tail = err.size() > 4000 ? err.substr(err.size() - 4000) : err;
    EXPECT_EQ(status, wanted) << source.string() << " (lines as in the source):\n" << tail;
    for (const std::string& text : Header(script, "stderr"))
        EXPECT_NE(err.find(text), std::string::npos) << "standard error lacks: " << text;
        // AddressSanitizer's shadow memory and quarantine double what a run takes; a picture that
        // inflates to gigabytes still goes far past twice the limit.
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kAllowance = 2;
#else
    constexpr long kAllowance = 1;
#endif
    for (const std::string& limit : Header(script, "peak-memory-mb"))
        EXPECT_LT(peakMb, kAllowance * std::stol(limit))
            << "the game's memory peaked at " << peakMb << " MB";
    // Whatever the server sent, no control character reaches the terminal.
    const auto control = std::find_if(err.begin(), err.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\n' && b != '\t') || b == 0x7F;
    });
    EXPECT_EQ(control, err.end()) << "a control character at byte " << (control - err.begin());
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Scripts, HouseAdServedScenario, ::testing::ValuesIn(ServedScripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace bh
