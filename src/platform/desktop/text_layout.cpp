// The text atlas's layout and packing, the same for every font backend: lines broken at spaces,
// glyphs placed by alignment with kerning, and glyph boxes packed on shelves of one texture.
// The fonts themselves (opening, rasterising, kerning) are the backend's: text_atlas.cpp on the
// desktop (SDL_ttf), web/text_atlas.cpp in the browser (stb_truetype).
#include <algorithm>
#include <cmath>

#include "platform/desktop/gl_api.h"
#include "platform/desktop/text_atlas.h"

namespace bh {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;  // stands for a byte that is not UTF-8

// Bad bytes become U+FFFD; carriage returns are dropped and tabs read as spaces.
void DecodeUtf8(const std::string& s, std::vector<std::uint32_t>* out) {
    out->clear();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = (unsigned char)s[i];
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > n) {
            out->push_back(kReplacement);
            ++i;
            continue;
        }
        std::uint32_t cp = length == 1 ? c : c & (0x7Fu >> length);
        bool ok = true;
        for (int k = 1; k < length && ok; ++k) {
            unsigned char next = (unsigned char)s[i + std::size_t(k)];
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        static const std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out->push_back(kReplacement);
            ++i;
            continue;
        }
        i += std::size_t(length);
        if (cp == '\r') continue;
        out->push_back(cp == '\t' ? ' ' : cp);
    }
}

}  // namespace

void TextAtlas::Clear(int size) {
    glyphs_.clear();
    ++generation_;
    atlasSize_ = size;
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    // Zeros, so the padding around glyphs never shows what an earlier glyph left there.
    coverage_.assign(std::size_t(size) * std::size_t(size), 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                 coverage_.data());
    coverage_.clear();
    coverage_.shrink_to_fit();
}

bool TextAtlas::Reserve(int width, int height, int* x, int* y) {
    if (width + 2 > atlasSize_ || height + 2 > atlasSize_) return false;
    if (shelfX_ + width + 1 > atlasSize_) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + 1 > atlasSize_) return false;
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

int TextAtlas::Advance(int face, std::uint32_t previous, std::uint32_t cp) {
    return GlyphFor(face, cp).advance + (previous ? Kerning(face, previous, cp) : 0);
}

int TextAtlas::Measure(int face, std::size_t begin, std::size_t end) {
    int width = 0;
    for (std::size_t i = begin; i < end; ++i)
        width += Advance(face, i > begin ? codepoints_[i - 1] : 0, codepoints_[i]);
    return width;
}

void TextAtlas::BreakLines(int face, const TextStyle& style, float boxWidth) {
    lines_.clear();
    constexpr std::size_t kNone = std::size_t(-1);
    Line line;
    int x = 0;
    std::size_t lastSpace = kNone;
    for (std::size_t i = 0; i < codepoints_.size(); ++i) {
        const std::uint32_t cp = codepoints_[i];
        if (cp == '\n') {
            lines_.push_back(Line{line.begin, i, x});
            line.begin = i + 1;
            x = 0;
            lastSpace = kNone;
            continue;
        }
        int advance = Advance(face, i > line.begin ? codepoints_[i - 1] : 0, cp);
        if (style.wrap && cp != ' ' && i > line.begin && float(x + advance) > boxWidth) {
            // Break after the last space of the line, or split a word too long for a line.
            std::size_t end = lastSpace != kNone ? lastSpace : i;
            lines_.push_back(Line{line.begin, end, Measure(face, line.begin, end)});
            line.begin = lastSpace != kNone ? lastSpace + 1 : i;
            lastSpace = kNone;
            x = Measure(face, line.begin, i);
            advance = Advance(face, i > line.begin ? codepoints_[i - 1] : 0, cp);
        }
        if (cp == ' ') lastSpace = i;
        x += advance;
    }
    lines_.push_back(Line{line.begin, codepoints_.size(), x});
}

void TextAtlas::Place(int face, const TextStyle& style, glm::vec2 box,
                      std::vector<GlyphQuad>* out) {
    const Face f = faces_[std::size_t(face)];
    const int row = int(style.alignment) / 3, column = int(style.alignment) % 3;
    const float block =
        float(int(lines_.size()) - 1) * float(f.lineSkip) + float(f.ascent - f.descent);
    const float top = row == 0 ? box.y : row == 1 ? 0.5f * (box.y + block) : block;
    const float firstBaseline = std::round(top - float(f.ascent));
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const Line& line = lines_[k];
        const float baseline = firstBaseline - float(k) * float(f.lineSkip);
        const float slack = box.x - float(line.width);
        float pen = column == 0 ? 0.0f : column == 1 ? std::round(0.5f * slack) : std::round(slack);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const std::uint32_t cp = codepoints_[i];
            if (i > line.begin) pen += float(Kerning(face, codepoints_[i - 1], cp));
            const Glyph g = GlyphFor(face, cp);
            if (g.ink) {
                GlyphQuad q;
                q.min = glm::vec2(pen + float(g.offset.x), baseline + float(g.offset.y - g.size.y));
                q.max = glm::vec2(pen + float(g.offset.x + g.size.x), baseline + float(g.offset.y));
                q.uvMin = glm::vec2(g.uv0.x, g.uv1.y);
                q.uvMax = glm::vec2(g.uv1.x, g.uv0.y);
                out->push_back(q);
            }
            pen += float(g.advance);
        }
    }
}

void TextAtlas::Layout(const std::string& utf8, const TextStyle& style, glm::vec2 box,
                       std::vector<GlyphQuad>* out) {
    out->clear();
    if (!texture_) return;
    const int face = FaceFor(style.pixelSize, style.bold);
    if (face < 0) return;
    DecodeUtf8(utf8, &codepoints_);
    // A glyph that did not fit clears the atlas; the quads made before it are stale, so once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = generation_;
        out->clear();
        BreakLines(face, style, box.x);
        Place(face, style, box, out);
        if (generation == generation_) return;
    }
}

}  // namespace bh
