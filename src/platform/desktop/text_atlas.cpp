#include "platform/desktop/text_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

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

// The font stays in memory for as long as text is drawn: read it into a buffer of its own size
// rather than one grown by doubling.
bool ReadFile(const std::string& path, std::vector<char>* out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out->resize(std::size_t(size));
    in.seekg(0);
    in.read(out->data(), std::streamsize(size));
    if (in.gcount() != std::streamsize(size)) out->resize(std::size_t(in.gcount()));
    return !out->empty();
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
        if (f.font) TTF_CloseFont(f.font);
    faces_.clear();
    glyphs_.clear();
    if (initialisedTtf_) TTF_Quit();
    initialisedTtf_ = false;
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
    for (const char* dir :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu-sans-fonts",
          "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF", "/usr/local/share/fonts",
          "/usr/share/fonts/truetype"})
        places.push_back(fs::path(dir) / file);
    if (const char* home = std::getenv("HOME"); home && *home)
        places.push_back(fs::path(home) / ".local/share/fonts" / file);
    if (!Assets::Dir().empty()) places.push_back(fs::path(Assets::Dir()) / "fonts" / file);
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
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            return false;
        }
        initialisedTtf_ = true;
    }
    if (FaceFor(16, false) < 0) {
        *error = "cannot open the font " + regular + ": " + TTF_GetError();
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
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        Log::Error(std::string("Cannot open the font at ") + std::to_string(pixelSize) +
                   " px: " + TTF_GetError());
        return -1;
    }
    if (bold && fakeBold_) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    Face f{
        font, pixelSize, bold, TTF_FontAscent(font), TTF_FontDescent(font), TTF_FontLineSkip(font)};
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
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance);
    glyph->advance = advance;
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (!s) return true;  // nothing to see (or SDL_ttf could not draw it): an advance only
    SDL_LockSurface(s);
    auto alphaAt = [s](int x, int y) {
        return static_cast<const unsigned char*>(s->pixels)[y * s->pitch + x * 4 + 3];
    };
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    bool fits = true;
    if (right >= left) {
        int w = right - left + 1, h = bottom - top + 1, ax = 0, ay = 0;
        fits = Reserve(w, h, &ax, &ay);
        if (fits) {
            coverage_.resize(std::size_t(w) * std::size_t(h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    coverage_[std::size_t(y * w + x)] = alphaAt(left + x, top + y);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE,
                            coverage_.data());
            // The surface starts at the pen (or at the ink, when it reaches back past the pen) and
            // at the ascent line.
            glyph->ink = true;
            glyph->offset = glm::ivec2(std::min(0, minx) + left, face.ascent - top);
            glyph->size = glm::ivec2(w, h);
            const float size = float(atlasSize_);
            glyph->uv0 = glm::vec2(float(ax) / size, float(ay) / size);
            glyph->uv1 = glm::vec2(float(ax + w) / size, float(ay + h) / size);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return fits;
}

const TextAtlas::Glyph& TextAtlas::GlyphFor(int face, std::uint32_t cp) {
    const std::uint64_t key = (std::uint64_t(face) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Face& f = faces_[std::size_t(face)];
    std::uint32_t drawn = cp;
    if (!TTF_GlyphIsProvided32(f.font, drawn))
        drawn = TTF_GlyphIsProvided32(f.font, kReplacement) ? kReplacement : '?';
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
    int kerning =
        previous ? TTF_GetFontKerningSizeGlyphs32(faces_[std::size_t(face)].font, previous, cp) : 0;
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
            if (i > line.begin)
                pen += float(TTF_GetFontKerningSizeGlyphs32(f.font, codepoints_[i - 1], cp));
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
