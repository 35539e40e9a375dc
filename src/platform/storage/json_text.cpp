/*
 * Parses in two passes: DepthLimit receives the parser's events and keeps just a level count and a
 * message, and when it accepts the text, a second pass builds the tree. Check and NestsDeeper run
 * the first pass alone.
 */
#include "platform/storage/json_text.h"

namespace bh {
namespace {

using nlohmann::json;

// Counts the nesting as the parser meets it and stops it at the first level too deep. The
// parser itself keeps its levels in a vector, not on the call stack.
class DepthLimit : public json::json_sax_t {
  public:
    explicit DepthLimit(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
        error_ = e.what();
        return false;
    }

    const std::string& Error() const { return error_; }
    bool TooDeep() const { return tooDeep_; }

  private:
    bool Enter() {
        // With maxDepth 2, [[]] reaches 2 and passes; the third bracket of [[[ makes 3, and
        // returning false ends the parse there.
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        error_ = "arrays and objects nest deeper than " + std::to_string(maxDepth_) + " levels";
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }

    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string error_;
};

}  // namespace

bool JsonText::Check(std::string_view text, int maxDepth, std::string* error) {
    DepthLimit limit(maxDepth);
    if (json::sax_parse(text, &limit)) return true;
    // A stop for depth does not go through parse_error; its message comes from Enter.
    if (error) *error = limit.Error().empty() ? "not valid JSON" : limit.Error();
    return false;
}

bool JsonText::NestsDeeper(std::string_view text, int maxDepth) {
    DepthLimit limit(maxDepth);
    // A syntax fault within the limit also ends the parse but leaves TooDeep false, so broken text
    // is not reported as deep.
    json::sax_parse(text, &limit);
    return limit.TooDeep();
}

bool JsonText::Parse(std::string_view text, int maxDepth, json* out, std::string* error) {
    if (!Check(text, maxDepth, error)) return false;
    // With exceptions off, a fault gives a discarded value. *out is written after this check, so
    // on failure it keeps its old content.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    *out = std::move(parsed);
    return true;
}

}  // namespace bh
