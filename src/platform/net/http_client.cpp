/*
 * Fetches file, asset and HTTP addresses into one response type, and measures or cuts text bodies
 * in UTF-16 code units. Get and Post fill in Options, pass the address through Network::Rewrite
 * and call Perform, which picks a reader by scheme; web builds hand HTTP to WebFetch, others run a
 * blocking libcurl transfer on the calling thread. The text half stands apart: DecodeText picks a
 * decoder by byte order mark, and ToUtf8 turns the units back into bytes.
 */
#include "platform/net/http_client.h"

#ifdef BH_WEB
#include "platform/web/web_fetch.h"
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/net/network.h"
#include "platform/scene/assets.h"

namespace bh {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPostAnswerBytes = 1u << 20;

#ifndef BH_WEB
// Bounds the connect time and also the stall window in SetLimits; a shorter total time-out lowers
// both.
constexpr double kMaxConnectSeconds = 5.0;
constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "BabyHouse/1.0";
// Below this many bytes a second for the low-speed window the transfer counts as stalled.
constexpr long kLowSpeedBytesPerSecond = 1;

// libcurl's global set-up is not thread-safe: done once, before any worker starts a transfer.
void EnsureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
// Runs the set-up during static initialisation; the call in PerformCurl covers a transfer started
// before that.
[[maybe_unused]] const bool g_curlReadyAtStart = (EnsureCurlGlobal(), true);

#endif

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

HttpResponse Failure(const std::string& error) {
    HttpResponse r;
    r.error = error;
    return r;
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Checking both digits first keeps std::stoi from throwing. "a%20b" becomes "a b", while
        // "100%" and "%zz" are copied as they stand.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Gives a local file the shape of a web answer, with status 200 so that ok() holds. The size is
// tested before the body is allocated; a file of exactly maxBytes is accepted.
HttpResponse ReadFile(const fs::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return Failure("file not found: " + path.string());
    auto size = fs::file_size(path, ec);
    if (ec) return Failure("could not read " + path.string() + ": " + ec.message());
    if (size > maxBytes) return Failure("response too large");
    std::ifstream in(path, std::ios::binary);
    std::string body(std::size_t(size), '\0');
    if (!in.read(body.data(), std::streamsize(size)))
        return Failure("could not read " + path.string());
    HttpResponse r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

// file:///abs/path or file://localhost/abs/path.
HttpResponse ReadFileUrl(const std::string& url, std::size_t maxBytes) {
    std::string rest = url.substr(7);
    // Drops the host but keeps its slash: "localhost/tmp/a" becomes "/tmp/a". Another host name
    // leaves no leading slash and is refused below.
    if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return Failure("malformed file address: " + url);
    return ReadFile(fs::path(PercentDecode(rest)), maxBytes);
}

// asset://relative/path inside the assets folder; nothing outside it is served.
HttpResponse ReadAssetUrl(const std::string& url, std::size_t maxBytes) {
    const std::string& dir = Assets::Dir();
    if (dir.empty()) return Failure("the assets folder is not known");
    // Decoding comes before normalising so that an encoded ".." is seen. "a/../b.png" becomes
    // "b.png" and passes; "a/../../b.png" becomes "../b.png" and is refused.
    fs::path relative = fs::path(PercentDecode(url.substr(8))).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
        return Failure("refused: " + url + " leaves the assets folder");
    std::error_code ec;
    // The test above cannot see symbolic links, so both paths are resolved and compared.
    // weakly_canonical accepts a target that does not exist; ReadFile then reports it.
    fs::path root = fs::weakly_canonical(fs::path(dir), ec);
    fs::path target = fs::weakly_canonical(root / relative, ec);
    if (ec) return Failure("could not read " + url + ": " + ec.message());
    // Compares path components, not characters: with root /data/assets, a target in /data/assets2
    // differs at the last component of root and is refused.
    auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (rootEnd != root.end()) return Failure("refused: " + url + " leaves the assets folder");
    return ReadFile(target, maxBytes);
}

#ifndef BH_WEB
// What the libcurl callbacks share with PerformCurl, on whose stack it lives. The abort flag is
// borrowed and must outlive the transfer; null means there is none.
struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* abort = nullptr;
};

// The body arrives in pieces, so the limit is tested against the sum. With maxBytes 100 and 90
// held, a piece of 10 is kept and one of 11 ends the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (t->body.size() + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

// A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK. libcurl also calls this
// while no data flows, so a post waiting for its answer can be cut.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->abort && t->abort->load()) ? 1 : 0;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// A total of 10 s gives 10000 ms, 5000 ms to connect and a 5 s stall window; 0.5 s gives 500 ms,
// 500 ms and 1 s. The floor of 1 matters because libcurl does not read 0 as a very short limit:
// for the total it means no limit.
void SetLimits(CURL* curl, double totalSeconds) {
    long totalMs = std::max(1L, long(std::lround(totalSeconds * 1000.0)));
    long connectMs =
        std::max(1L, long(std::lround(std::min(kMaxConnectSeconds, totalSeconds) * 1000.0)));
    long lowSpeedSeconds =
        std::max(1L, long(std::ceil(std::min(totalSeconds, kMaxConnectSeconds))));
    // Keeps libcurl from using signals for time-outs, which do not mix well with transfers on
    // worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
}

void SetSafety(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // The first list covers the address given, the second the redirect targets, so a server cannot
    // send the transfer on to another scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Two separate checks: the first tests the certificate chain, the second that the certificate
    // names the host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
}

std::string ErrorText(CURLcode code, const Transfer& t, const char* detail) {
    // Size and abort come first, since libcurl's own text would speak of a write error or a
    // callback. The flag is set by OnBody, the code comes from the MAXFILESIZE option.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return "response too large";
    if (code == CURLE_ABORTED_BY_CALLBACK) return "aborted";
    std::string text = curl_easy_strerror(code);
    if (detail[0] != '\0') text += std::string(": ") + detail;
    return text;
}

HttpResponse PerformCurl(const std::string& url, bool post, const std::string& postBody,
                         double totalSeconds, std::size_t maxBytes,
                         const std::atomic<bool>* abort) {
    EnsureCurlGlobal();
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return Failure("could not start an HTTP transfer");
    Transfer t;
    t.maxBytes = maxBytes;
    t.abort = abort;
    // Zeroed because libcurl can fail without writing here, and ErrorText reads the first byte.
    char detail[CURL_ERROR_SIZE] = {0};
    HeaderList headers(nullptr, &curl_slist_free_all);

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    // With NOPROGRESS left at its default of 1, OnProgress would not be called and abort would
    // have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // Refuses early when the server announces a larger length; a body of unannounced length is
    // left to OnBody.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    SetLimits(c, totalSeconds);
    SetSafety(c);
    if (post) {
        headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        // libcurl keeps this pointer without copying, so postBody must live until the transfer
        // ends. Setting it also makes the request a POST.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody.size()));
    }

    CURLcode code = curl_easy_perform(c);
    HttpResponse r;
    // Read before the error test, so a transfer that breaks off after the headers still reports
    // its status beside the error.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK) {
        r.error = ErrorText(code, t, detail);
        return r;
    }
    r.body = std::move(t.body);
    return r;
}

#endif

// Decoding for the text reader: the body as UTF-16 code units. Bytes that do not decode become
// U+FFFD, one for each maximal ill-formed sequence.
constexpr char16_t kReplacement = 0xFFFD;

// Writes a code point above U+FFFF as a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
// D83D and DE00. Callers rule out surrogates and values above U+10FFFF beforehand.
void PushCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

bool InRange(unsigned char b, unsigned char lo, unsigned char hi) {
    return b >= lo && b <= hi;
}

// The valid range of the second byte of a UTF-8 sequence starting with lead (the rest: 80..BF).
void SecondByteRange(unsigned char lead, unsigned char* lo, unsigned char* hi) {
    *lo = 0x80;
    *hi = 0xBF;
    // The floors for E0 and F0 shut out overlong forms, the ceiling for ED shuts out surrogates,
    // and the one for F4 stops at U+10FFFF.
    if (lead == 0xE0) *lo = 0xA0;
    if (lead == 0xED) *hi = 0x9F;
    if (lead == 0xF0) *lo = 0x90;
    if (lead == 0xF4) *hi = 0x8F;
}

// Returns 0 for a byte that cannot start a sequence: 80..BF continue one, C0 and C1 would be
// overlong, and F5 upwards would pass U+10FFFF.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (InRange(lead, 0xC2, 0xDF)) return 2;
    if (InRange(lead, 0xE0, 0xEF)) return 3;
    if (InRange(lead, 0xF0, 0xF4)) return 4;
    return 0;
}

void DecodeUtf8(const std::string& bytes, std::size_t start, std::u16string& out) {
    std::size_t i = start;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        int length = SequenceLength(lead);
        if (length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead, with mask 1F, 0F or 07 for lengths 2, 3 and 4. For
        // E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
        char32_t cp = lead & (0xFF >> (length + 1));
        std::size_t j = i + 1;
        for (int k = 1; k < length; ++k, ++j) {
            unsigned char lo = 0x80, hi = 0xBF;
            if (k == 1) SecondByteRange(lead, &lo, &hi);
            if (j >= bytes.size() || !InRange(static_cast<unsigned char>(bytes[j]), lo, hi)) break;
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[j]) & 0x3F);
        }
        if (j - i == std::size_t(length)) {
            PushCodePoint(out, cp);
        } else {
            out.push_back(kReplacement);
        }
        // j stands on the first byte that did not fit, which is then read as a new lead: E2 82 41
        // gives one U+FFFD and then "A". It is at least i + 1, so the loop moves on.
        i = j;
    }
}

void DecodeUtf16(const std::string& bytes, std::size_t start, bool bigEndian, std::u16string& out) {
    std::size_t i = start;
    auto unitAt = [&](std::size_t at) {
        auto a = static_cast<unsigned char>(bytes[at]),
             b = static_cast<unsigned char>(bytes[at + 1]);
        return char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (; i + 1 < bytes.size(); i += 2) {
        char16_t unit = unitAt(i);
        bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high surrogate needs a whole unit after it. If that unit is not a low surrogate, the
        // high one alone becomes U+FFFD and the next unit is read on its own.
        if (high && i + 3 < bytes.size()) {
            char16_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out.push_back(unit);
                out.push_back(next);
                i += 2;
                continue;
            }
        }
        out.push_back((high || low) ? kReplacement : unit);
    }
    if (i < bytes.size()) out.push_back(kReplacement);  // an odd byte left over
}

void DecodeUtf32(const std::string& bytes, std::size_t start, bool bigEndian, std::u16string& out) {
    std::size_t i = start;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            // Takes the most significant byte first in either order, so the shift below serves
            // both.
            auto b = static_cast<unsigned char>(bytes[i + std::size_t(bigEndian ? k : 3 - k)]);
            cp = (cp << 8) | b;
        }
        bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        PushCodePoint(out, valid ? cp : kReplacement);
    }
    // One to three bytes left over become a single U+FFFD.
    if (i < bytes.size()) out.push_back(kReplacement);
}

bool HasPrefix(const std::string& bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < mark.size()) return false;
    std::size_t i = 0;
    for (unsigned char m : mark)
        if (static_cast<unsigned char>(bytes[i++]) != m) return false;
    return true;
}

// The mark is skipped and so never counted as text; a body without one is read as UTF-8.
std::u16string DecodeText(const std::string& bytes) {
    std::u16string out;
    // Must come before the UTF-16 test, because this mark begins with FF FE as well.
    if (HasPrefix(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        DecodeUtf32(bytes, 4, false, out);
    } else if (HasPrefix(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        DecodeUtf32(bytes, 4, true, out);
    } else if (HasPrefix(bytes, {0xEF, 0xBB, 0xBF})) {
        DecodeUtf8(bytes, 3, out);
    } else if (HasPrefix(bytes, {0xFF, 0xFE})) {
        DecodeUtf16(bytes, 2, false, out);
    } else if (HasPrefix(bytes, {0xFE, 0xFF})) {
        DecodeUtf16(bytes, 2, true, out);
    } else {
        DecodeUtf8(bytes, 0, out);
    }
    return out;
}

// Picks the shortest form: U+20AC takes three bytes, E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 units to UTF-8; a surrogate left without its partner (a cut pair) becomes U+FFFD.
std::string ToUtf8(const std::u16string& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Undoes PushCodePoint: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
            AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace

// Both tests are needed: a transfer can fail after a 200 status line, and a 404 arrives without an
// error text.
bool HttpResponse::ok() const {
    return error.empty() && status >= 200 && status <= 299;
}

HttpResponse HttpClient::Get(const std::string& url, double totalTimeoutSeconds,
                             std::size_t maxBytes) {
    Options options;
    options.totalTimeoutSeconds = totalTimeoutSeconds;
    options.maxBytes = maxBytes;
    return Perform(Network::Rewrite(url), options);
}

HttpResponse HttpClient::Post(const std::string& url, const std::string& jsonBody,
                              double totalTimeoutSeconds) {
    Options options;
    options.post = true;
    options.body = jsonBody;
    options.totalTimeoutSeconds = totalTimeoutSeconds;
    options.maxBytes = kMaxPostAnswerBytes;
    return Perform(Network::Rewrite(url), options);
}

// Uses the address as given, without Network::Rewrite, so a direct caller rewrites it first, as
// AnalyticsQueue::SetCollector does.
HttpResponse HttpClient::Perform(const std::string& url, const Options& options) {
    try {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!(options.totalTimeoutSeconds > 0)) return Failure("the time-out must be positive");
        if (StartsWithNoCase(url, "file://")) {
            if (options.post) return Failure("cannot post to a file address");
            return ReadFileUrl(url, options.maxBytes);
        }
        if (StartsWithNoCase(url, "asset://")) {
            if (options.post) return Failure("cannot post to an asset address");
            return ReadAssetUrl(url, options.maxBytes);
        }
        if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://"))
            return Failure("malformed or unsupported address: \"" + url + "\"");
#ifdef BH_WEB
        return WebFetch::Perform(url, options.post, options.body, options.totalTimeoutSeconds,
                                 options.maxBytes, options.abort);
#else
        return PerformCurl(url, options.post, options.body, options.totalTimeoutSeconds,
                           options.maxBytes, options.abort);
#endif
    } catch (const std::exception& e) {
        // Turns a throw, such as a failed allocation, into an ordinary failure; the analytics
        // uploader calls this on its thread with no handler of its own.
        return Failure(std::string("request failed: ") + e.what());
    }
}

// Counts units, not characters or bytes: U+1F600 is four bytes in UTF-8 and counts as 2.
std::size_t HttpClient::Utf16Length(const std::string& body) {
    return DecodeText(body).size();
}

// The cut may split a surrogate pair: with n = 1, U+1F600 leaves only D83D, which ToUtf8 writes as
// U+FFFD. The result is UTF-8 whatever the encoding of body.
std::string HttpClient::Utf16Prefix(const std::string& body, std::size_t n) {
    std::u16string units = DecodeText(body);
    units.resize(n, u'\0');
    return ToUtf8(units);
}

}  // namespace bh
