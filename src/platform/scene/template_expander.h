#pragma once
// Parameters and repeats in scene data, worked out on the JSON before any object is built.
// A template declares "parameters" with their defaults at its root; an instance sets some of them
// ("with": {"time": 2}); a template whose root is itself an instance may do both. In the file's
// values "$name" stands for a parameter's value (any JSON), "${name}" inside a text for its text,
// "$$" for a plain "$". A list entry
// {"for": "n", "in": [..] or a count, "make": X} stands for X once per value of n (a list X is
// spliced). Mistakes (an unknown parameter, a bad repeat) name the file and the JSON path in it.

#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace bh {

class TemplateExpander {
  public:
    class Error : public std::runtime_error {
      public:
        explicit Error(const std::string& what) : std::runtime_error(what) {}
    };

    // `body` with its parameters given `arguments` (an object of values, or null for none) and
    // every "$" form and repeat worked out; the root's "parameters" declaration is dropped.
    static nlohmann::json Expand(const nlohmann::json& body, const nlohmann::json& arguments,
                                 const std::string& file);

  private:
    using Scope = std::map<std::string, nlohmann::json>;
    TemplateExpander(const std::string& file) : file_(file) {}

    nlohmann::json Value(const nlohmann::json& v, const Scope& scope, const std::string& at);
    nlohmann::json List(const nlohmann::json& list, const Scope& scope, const std::string& at);
    void Repeat(const nlohmann::json& loop, const Scope& scope, const std::string& at,
                nlohmann::json* out);
    nlohmann::json Text(const std::string& text, const Scope& scope, const std::string& at);
    const nlohmann::json& Lookup(const std::string& name, const Scope& scope,
                                 const std::string& at);
    [[noreturn]] void Fail(const std::string& at, const std::string& message) const;

    std::string file_;
};

}  // namespace bh
