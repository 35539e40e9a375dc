#pragma once
// An object's tag: a string whose assignments are counted, so the engine's index of objects by
// tag knows when to rebuild without walking the whole tree on every search.

#include <cstdint>
#include <string>
#include <utility>

namespace bh {

// Bumped by every tag assignment.
std::uint64_t TagVersion();
void BumpTagVersion();

class TagName : public std::string {
  public:
    TagName() = default;
    TagName(const char* text) : std::string(text) {}
    TagName(std::string text) : std::string(std::move(text)) {}
    TagName(const TagName&) = default;
    TagName(TagName&&) = default;

    TagName& operator=(const TagName& other) { return Assign(other); }
    TagName& operator=(TagName&& other) { return Assign(std::move(other)); }
    TagName& operator=(const std::string& text) { return Assign(text); }
    TagName& operator=(std::string&& text) { return Assign(std::move(text)); }
    TagName& operator=(const char* text) { return Assign(std::string(text)); }

  private:
    template <class S>
    TagName& Assign(S&& text) {
        std::string::operator=(std::forward<S>(text));
        BumpTagVersion();
        return *this;
    }
};

}  // namespace bh
