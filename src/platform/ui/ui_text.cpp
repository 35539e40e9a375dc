/*
 * Holds a text widget's content and style behind setters that raise a version number only when a
 * value really changes. A reader that remembers the last number can tell from it whether anything
 * it built from the text is out of date. The registry's properties go through the same setters, so
 * data and scripts follow the same rule.
 */
#include "platform/ui/ui_text.h"

#include <string>

#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {

// Setting an equal value costs one comparison and nothing more. At version 4 with size 20, setting
// 20 keeps version 4 and setting 24 makes it 5.
template <class V>
void Text::Change(V& member, const V& value) {
    if (member == value) return;
    member = value;
    ++version_;
}

void Text::SetText(const std::string& text) {
    Change(text_, text);
}

void Text::SetFontSize(int size) {
    // Refused rather than clamped, so the old size and the version both stay.
    if (size <= 0) {
        Log::Warning("Text on " + (Owner() ? Owner()->Path() : std::string("?")) + ": font size " +
                     std::to_string(size) + " is not positive; kept " + std::to_string(fontSize_));
        return;
    }
    Change(fontSize_, size);
}

void Text::SetColor(glm::vec4 color) {
    Change(color_, color);
}
void Text::SetAlignment(TextAnchor alignment) {
    Change(alignment_, alignment);
}
void Text::SetWrap(bool wrap) {
    Change(wrap_, wrap);
}
void Text::SetBold(bool bold) {
    Change(bold_, bold);
}

// Versioned values are bound as properties, since a plain field would bypass Change. raycastTarget
// carries no version and can be a field.
void Text::Bind(ClassBinder<Text>& b) {
    b.Property<std::string>(
         "text", [](const Text& t) { return t.GetText(); },
         [](Text& t, const std::string& v) { t.SetText(v); })
        .Property<int>(
            "fontSize", [](const Text& t) { return t.FontSize(); },
            [](Text& t, const int& v) { t.SetFontSize(v); })
        .Property<glm::vec4>(
            "color", [](const Text& t) { return t.Color(); },
            [](Text& t, const glm::vec4& v) { t.SetColor(v); })
        .Property<TextAnchor>(
            "alignment", [](const Text& t) { return t.Alignment(); },
            [](Text& t, const TextAnchor& v) { t.SetAlignment(v); })
        .Property<bool>(
            "wrap", [](const Text& t) { return t.Wrap(); },
            [](Text& t, const bool& v) { t.SetWrap(v); })
        .Property<bool>(
            "bold", [](const Text& t) { return t.Bold(); },
            [](Text& t, const bool& v) { t.SetBold(v); })
        .Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace bh
