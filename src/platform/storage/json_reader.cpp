/*
 * Walks a parsed tree through small nodes, each a pointer into the tree plus a share in its
 * ownership; a failed step gives an empty node, on which further steps fail too.
 */
#include "platform/storage/json_reader.h"

#include "platform/storage/json_text.h"

namespace bh {
namespace {

using nlohmann::json;

}  // namespace

JsonReader JsonReader::Parse(const std::string& text, std::string* error) {
    auto root = std::make_shared<json>();
    if (!JsonText::Parse(text, kMaxDepth, root.get(), error)) return JsonReader();
    // Taken first, because moving root into the constructor's argument empties it.
    const json* node = root.get();
    return JsonReader(std::move(root), node);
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

// The replace handler prints bytes that are not valid UTF-8 as replacement characters, where
// dump's default would throw.
std::optional<std::string> JsonReader::Text() const {
    if (!node_ || node_->is_null()) return std::nullopt;
    if (node_->is_string()) return node_->get<std::string>();
    // Numbers print as written for integers and in their shortest round-trip form otherwise.
    return node_->dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace bh
