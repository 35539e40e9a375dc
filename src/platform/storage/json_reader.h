#pragma once
// The reader for JSON documents the game downloads (the house-ad catalogues): parse a text into a
// tree, then walk it by array index and member key and read values as text. Reading never
// throws: a missing member, an element past the end or a walk into a value of the wrong kind
// gives a missing node, whose text, like a null's, is nothing.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace bh {

class JsonReader {
  public:
    // Deeper nesting than this is refused: walking or printing such a tree would need as deep a
    // call stack, and no catalogue needs more than a few levels.
    static constexpr int kMaxDepth = 64;

    JsonReader() = default;  // a missing node

    // Parses a whole document. On failure the result is a missing node and *error says why.
    static JsonReader Parse(const std::string& text, std::string* error);

    bool Exists() const { return node_ != nullptr; }
    bool IsNull() const { return node_ && node_->is_null(); }
    bool IsArray() const { return node_ && node_->is_array(); }
    bool IsObject() const { return node_ && node_->is_object(); }

    // The number of elements of an array; 0 for any other node.
    int Count() const;
    // The element at `index` of an array; a missing node when out of range or not an array.
    JsonReader At(int index) const;
    // The member `key` of an object; a missing node when absent or not an object.
    JsonReader Member(const std::string& key) const;

    // The value as text: a string unchanged, a number in decimal (1 reads "1", 2.5 reads "2.5"),
    // true and false, arrays and objects as their compact JSON text; nothing for null or a
    // missing node.
    std::optional<std::string> Text() const;

  private:
    JsonReader(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
        : root_(std::move(root)), node_(node) {}

    std::shared_ptr<const nlohmann::json> root_;  // keeps the tree alive for every node taken
    const nlohmann::json* node_ = nullptr;
};

}  // namespace bh
