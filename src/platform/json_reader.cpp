/*
 * Parses JSON text with nlohmann::json and hands out read-only views into the resulting tree.
 * Parse checks the nesting before it builds anything; Member and At then step from one view to the
 * next, and Count and Text read the value. A failed lookup gives an empty reader, so a chain of
 * steps needs no check in between.
 */
#include "platform/json_reader.h"

namespace bh {
namespace {

using nlohmann::json;

// The deepest nesting of arrays and objects in a text, counted outside strings.
int NestingDepth(const std::string& text) {
    // In {"a":["]"]} the depth rises to 2 and the quoted bracket is skipped, so the result is 2.
    // Unbalanced brackets are left for json::parse to reject.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

JsonReader JsonReader::Parse(const std::string& text, std::string* error) {
    if (NestingDepth(text) > kMaxDepth) {
        if (error) *error = "arrays and objects nest deeper than " + std::to_string(kMaxDepth);
        return JsonReader();
    }
    try {
        // Readers share ownership of the whole tree, so a view outlives the reader it came from.
        auto root = std::make_shared<const json>(json::parse(text));
        const json* node = root.get();
        return JsonReader(std::move(root), node);
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return JsonReader();
    }
}

int JsonReader::Count() const {
    return IsArray() ? int(node_->size()) : 0;
}

JsonReader JsonReader::At(int index) const {
    if (!IsArray() || index < 0 || std::size_t(index) >= node_->size()) return JsonReader();
    return JsonReader(root_, &(*node_)[std::size_t(index)]);
}

JsonReader JsonReader::Member(const std::string& key) const {
    if (!IsObject()) return JsonReader();
    auto it = node_->find(key);
    if (it == node_->end()) return JsonReader();
    return JsonReader(root_, &*it);
}

// Null and missing both give nullopt; a string comes back unquoted, an array or object as compact
// JSON.
std::optional<std::string> JsonReader::Text() const {
    if (!node_ || node_->is_null()) return std::nullopt;
    if (node_->is_string()) return node_->get<std::string>();
    // Numbers print as written for integers and in their shortest round-trip form otherwise.
    return node_->dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace bh
