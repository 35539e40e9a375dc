// The browser build's text: the desktop's atlas and layout, with glyphs rasterised by stb_truetype
// from the font files the page carries in /fonts.

#include "platform/desktop/text_atlas.h"

#include <stb/stb_truetype.h>

#include "platform/desktop/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/scene/assets.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr int kFirstAtlasSize = 1024;
constexpr std::uint32_t kReplacement = 0xFFFD;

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

bool ReadFile(const std::string& path, std::vector<char>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out->empty();
}

// The kerning between two characters, in whole pixels.
template <typename Face>
int Kerning(const Face& f, std::uint32_t previous, std::uint32_t cp) {
    return int(std::lround(float(stbtt_GetCodepointKernAdvance(f.font, int(previous), int(cp))) *
                           f.scale));
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

// GL objects are freed by Shutdown while the context is current; only the fonts are left here.
TextAtlas::~TextAtlas() {
    CloseFonts();
}

void TextAtlas::CloseFonts() {
    for (Face& f : faces_)
        delete f.font;
    faces_.clear();
    glyphs_.clear();
}

std::string TextAtlas::FindFontFile(const std::string& file, std::string* searched) {
    namespace fs = std::filesystem;
    std::vector<fs::path> places;
    if (const char* env = std::getenv("BABYHOUSE_FONT"); env && *env) {
        fs::path p(env);
        if (IsFile(p)) {
            if (file == kRegularFile) return p.string();  // the regular face may have any name
            places.push_back(p.parent_path() / file);
        } else {
            places.push_back(p / file);
        }
    }
    places.push_back(fs::path("/fonts") / file);  // where the page's file system has them
    std::string tried;
    for (const fs::path& p : places) {
        if (IsFile(p)) return p.string();
        tried += (tried.empty() ? "" : ", ") + p.parent_path().string();
    }
    if (searched) *searched = tried;
    return std::string();
}

bool TextAtlas::Init(std::string* error) {
    if (const char* env = std::getenv("BABYHOUSE_FONT"); env && *env) {
        std::error_code ec;
        if (!std::filesystem::exists(env, ec))
            Log::Warning(std::string("BABYHOUSE_FONT names ") + env +
                         ", which does not exist; looking for the font in the usual places");
    }
    std::string searched;
    std::string regular = FindFontFile(kRegularFile, &searched);
    if (regular.empty()) {
        *error = std::string("cannot find the font ") + kRegularFile + " (looked in " + searched +
                 "); install the package fonts-dejavu-core, or set BABYHOUSE_FONT to the font file";
        return false;
    }
    if (!ReadFile(regular, &regularData_)) {
        *error = "cannot read the font " + regular;
        return false;
    }
    std::filesystem::path besideRegular = std::filesystem::path(regular).parent_path() / kBoldFile;
    std::string bold =
        IsFile(besideRegular) ? besideRegular.string() : FindFontFile(kBoldFile, nullptr);
    fakeBold_ = bold.empty() || !ReadFile(bold, &boldData_);
    if (fakeBold_)
        Log::Info(std::string("No ") + kBoldFile +
                  " found: bold text is the regular face emboldened");
    if (FaceFor(16, false) < 0) {
        *error = "cannot open the font " + regular + ": it is not a TrueType font";
        return false;
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    maxAtlasSize_ = std::clamp(int(largest), kFirstAtlasSize, 4096);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Clear(kFirstAtlasSize);
    return true;
}

void TextAtlas::Shutdown() {
    CloseFonts();
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    atlasSize_ = 0;
}

int TextAtlas::FaceFor(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, kLargestSize);
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].pixelSize == pixelSize && faces_[i].bold == bold) return int(i);
    const std::vector<char>& data = bold && !fakeBold_ ? boldData_ : regularData_;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    auto* font = new stbtt_fontinfo;
    if (stbtt_InitFont(font, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)) == 0) {
        delete font;
        Log::Error("Cannot open the font at " + std::to_string(pixelSize) + " px");
        return -1;
    }
    // A pixel size is the em square in pixels, as the desktop's font engine takes it.
    const float scale = stbtt_ScaleForMappingEmToPixels(font, float(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font, &ascent, &descent, &gap);
    Face f;
    f.font = font;
    f.scale = scale;
    f.pixelSize = pixelSize;
    f.bold = bold;
    f.ascent = int(std::ceil(float(ascent) * scale));
    f.descent = int(std::floor(float(descent) * scale));
    f.lineSkip = int(std::ceil(float(ascent - descent + gap) * scale));
    faces_.push_back(f);
    return int(faces_.size() - 1);
}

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

bool TextAtlas::Rasterize(Face& face, std::uint32_t cp, Glyph* glyph) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(face.font, int(cp), &advance, &bearing);
    glyph->advance = int(std::lround(float(advance) * face.scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(face.font, int(cp), face.scale, face.scale, &x0, &y0, &x1, &y1);
    // Emboldening (no bold file) widens the ink by a pixel.
    const int extra = face.bold && fakeBold_ ? 1 : 0;
    const int w = x1 - x0 + extra, h = y1 - y0;
    if (w <= extra || h <= 0) return true;  // nothing to see: an advance only
    int ax = 0, ay = 0;
    if (!Reserve(w, h, &ax, &ay)) return false;
    coverage_.assign(std::size_t(w) * std::size_t(h), 0);
    stbtt_MakeCodepointBitmap(face.font, coverage_.data(), w - extra, h, w, face.scale, face.scale,
                              int(cp));
    if (extra)
        for (int y = 0; y < h; ++y)
            for (int x = w - 1; x > 0; --x) {
                unsigned char& c = coverage_[std::size_t(y * w + x)];
                c = std::max(c, coverage_[std::size_t(y * w + x - 1)]);
            }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE, coverage_.data());
    glyph->ink = true;
    glyph->offset = glm::ivec2(x0, -y0);  // the box's top is y0 below the baseline (y down)
    glyph->size = glm::ivec2(w, h);
    const float size = float(atlasSize_);
    glyph->uv0 = glm::vec2(float(ax) / size, float(ay) / size);
    glyph->uv1 = glm::vec2(float(ax + w) / size, float(ay + h) / size);
    return true;
}

const TextAtlas::Glyph& TextAtlas::GlyphFor(int face, std::uint32_t cp) {
    const std::uint64_t key = (std::uint64_t(face) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Face& f = faces_[std::size_t(face)];
    std::uint32_t drawn = cp;
    if (stbtt_FindGlyphIndex(f.font, int(drawn)) == 0)
        drawn = stbtt_FindGlyphIndex(f.font, int(kReplacement)) != 0 ? kReplacement : '?';
    Glyph glyph;
    if (!Rasterize(f, drawn, &glyph)) {
        // The atlas is full: start it again, larger while the GPU allows.
        Clear(std::min(atlasSize_ * 2, maxAtlasSize_));
        glyph = Glyph();
        if (!Rasterize(f, drawn, &glyph)) glyph.ink = false;  // larger than a whole atlas
    }
    return glyphs_.emplace(key, glyph).first->second;
}

int TextAtlas::Advance(int face, std::uint32_t previous, std::uint32_t cp) {
    int kerning = previous ? Kerning(faces_[std::size_t(face)], previous, cp) : 0;
    return GlyphFor(face, cp).advance + kerning;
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
            if (i > line.begin) pen += float(Kerning(f, codepoints_[i - 1], cp));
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
