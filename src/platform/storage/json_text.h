#pragma once
// Parsing JSON text with a limit on how deeply arrays and objects nest. The limit is checked by
// a first pass that keeps no tree and no call stack per level, so a document of tens of thousands
// of brackets is refused with a message instead of exhausting the stack while its tree is built,
// walked or freed.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bh {

class JsonText {
  public:
    // Parses `text` into *out. False with a reason in *error when it is not JSON or nests
    // deeper than maxDepth (a bare value is depth 0, [] is 1, [[]] is 2).
    static bool Parse(std::string_view text, int maxDepth, nlohmann::json* out, std::string* error);
    // The first pass alone: true when `text` is JSON nesting at most maxDepth deep.
    static bool Check(std::string_view text, int maxDepth, std::string* error);
    // Whether `text` opens more than maxDepth levels before its end or its first fault.
    static bool NestsDeeper(std::string_view text, int maxDepth);
};

}  // namespace bh
