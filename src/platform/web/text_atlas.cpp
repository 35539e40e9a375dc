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

// True means at least one byte was read: an empty file counts as a failure, just like one that
// cannot be opened.
bool ReadFile(const std::string& path, std::vector<char>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out->empty();
}

// The error_code overload turns a missing or unreadable path into a plain false instead of an
// exception.
bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

// GL objects are freed by Shutdown while the context is current; only the fonts are left here.
TextAtlas::~TextAtlas() {
    CloseFonts();
}

// Glyph keys contain an index into faces_, so the two containers have to be emptied together; a
// glyph left behind would be taken for one of whichever face gets that index next.
void TextAtlas::CloseFonts() {
    for (Face& f : faces_)
        delete f.font;
    faces_.clear();
    glyphs_.clear();
}

std::string TextAtlas::FindFontFile(const std::string& file, std::string* searched) {
    namespace fs = std::filesystem;
    std::vector<fs::path> places;
    // The variable may name a font file or a folder. A file answers the regular request directly
    // and makes its folder the first place to look for the bold face; anything else is treated as
    // a folder.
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
    // Written only on failure, as the folders tried, in order and separated by commas. Callers
    // that need no message pass null.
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
    // The bold file beside the chosen regular one wins over the general search, so both weights
    // come from the same folder when possible.
    std::string bold =
        IsFile(besideRegular) ? besideRegular.string() : FindFontFile(kBoldFile, nullptr);
    // A missing or unreadable bold file is not an error. The flag must be settled before the first
    // FaceFor call, which uses it to choose the font data.
    fakeBold_ = bold.empty() || !ReadFile(bold, &boldData_);
    if (fakeBold_)
        Log::Info(std::string("No ") + kBoldFile +
                  " found: bold text is the regular face emboldened");
    // Opening one face here proves that the data parses, so a bad file fails Init before any GL
    // object is made.
    if (FaceFor(16, false) < 0) {
        *error = "cannot open the font " + regular + ": it is not a TrueType font";
        return false;
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Sets how far GlyphFor may let the atlas grow: a GPU limit of 16384 gives 4096, a limit of
    // 2048 gives 2048.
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
    // Clamped before the lookup, so sizes 0 and 1 share one face instead of opening two.
    pixelSize = std::clamp(pixelSize, 1, kLargestSize);
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].pixelSize == pixelSize && faces_[i].bold == bold) return int(i);
    const std::vector<char>& data = bold && !fakeBold_ ? boldData_ : regularData_;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    auto* font = new stbtt_fontinfo;
    // stb_truetype keeps pointing into the file's bytes rather than copying them, so regularData_
    // and boldData_ must stay unchanged while a face is open.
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
    // Rounded outwards so no ink is cut off. With 2048 units to the em at 16 px the scale is
    // 1/128: an ascent of 1901 gives 14.85, so 15, and a descent of -483 gives -3.77, so -4.
    f.ascent = int(std::ceil(float(ascent) * scale));
    f.descent = int(std::floor(float(descent) * scale));
    f.lineSkip = int(std::ceil(float(ascent - descent + gap) * scale));
    faces_.push_back(f);
    return int(faces_.size() - 1);
}

bool TextAtlas::Rasterize(Face& face, std::uint32_t cp, Glyph* glyph) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(face.font, int(cp), &advance, &bearing);
    // Set before anything can fail or return early, so spaces and glyphs that find no room still
    // move the pen.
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
    // The row stride is w but the drawn width is w - extra, which leaves an empty last column for
    // emboldening to spread into.
    stbtt_MakeCodepointBitmap(face.font, coverage_.data(), w - extra, h, w, face.scale, face.scale,
                              int(cp));
    if (extra)
        for (int y = 0; y < h; ++y)
            for (int x = w - 1; x > 0; --x) {
                // Runs right to left so each pixel reads its neighbour's original value: 0 200 50
                // 0 becomes 0 200 200 50. Left to right would smear the 200 to the end of the row.
                unsigned char& c = coverage_[std::size_t(y * w + x)];
                c = std::max(c, coverage_[std::size_t(y * w + x - 1)]);
            }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed with no padding; the default alignment of 4 would skew glyphs whose width is
    // not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE, coverage_.data());
    glyph->ink = true;
    glyph->offset = glm::ivec2(x0, -y0);  // the box's top is y0 below the baseline (y down)
    glyph->size = glm::ivec2(w, h);
    const float size = float(atlasSize_);
    // These coordinates hold only for the current atlas size: x 512 is 0.5 in a 1024 atlas but
    // 0.25 in a 2048 one.
    glyph->uv0 = glm::vec2(float(ax) / size, float(ay) / size);
    glyph->uv1 = glm::vec2(float(ax + w) / size, float(ay + h) / size);
    return true;
}

const TextAtlas::Glyph& TextAtlas::GlyphFor(int face, std::uint32_t cp) {
    // Face in the high half, code point in the low half. The key keeps the requested code point
    // even when a substitute is drawn, so a missing character is resolved once.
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
    // A glyph too large for the atlas is stored as well, without ink, so it does not clear the
    // atlas again each time it is asked for.
    return glyphs_.emplace(key, glyph).first->second;
}

int TextAtlas::Kerning(int face, std::uint32_t previous, std::uint32_t cp) {
    const Face& f = faces_[std::size_t(face)];
    // Rounded to whole pixels, like the advances; a negative result pulls the pair together.
    return int(std::lround(float(stbtt_GetCodepointKernAdvance(f.font, int(previous), int(cp))) *
                           f.scale));
}

}  // namespace bh
