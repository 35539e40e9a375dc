#pragma once
// A text widget. The model keeps what to show; the window backend draws it. Every change bumps
// Version() so a renderer can keep the rendered text until it changes.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "../scene/component.h"
#include "../scene/registry.h"

namespace bh {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Component {
  public:
    // Labels let touches through to what is under them unless asked otherwise.
    bool raycastTarget = false;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);

    std::uint64_t Version() const { return version_; }

    static void Bind(ClassBinder<Text>& b);

  private:
    template <class V>
    void Change(V& member, const V& value);

    std::string text_;
    int fontSize_ = 24;
    glm::vec4 color_{0.0f, 0.0f, 0.0f, 1.0f};
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    bool bold_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace bh
