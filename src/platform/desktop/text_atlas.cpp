/*
 * Draws characters on demand into one shared texture and remembers where each one lies. Init finds
 * and loads the font files and creates the texture, so it needs a current GL context. After that
 * FaceFor gives an index for a size and weight, and GlyphFor uses that index to return a cached
 * glyph or have Rasterize draw it. When the texture has no room, GlyphFor restarts it and tries
 * again, so texture coordinates taken earlier must not be kept across such a restart. The open
 * fonts read from the loaded file data, which has to outlive them.
 */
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

// The font stays in memory for as long as text is drawn: read it into a buffer of its own size
// rather than one grown by doubling.
bool ReadFile(const std::string& path, std::vector<char>* out) {
    // Opening at the end makes the first position the file's size. If fewer bytes arrive than
    // that, the buffer is cut to what was read.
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
    // With an error code, a missing or unreadable path counts as no file instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

// GL objects are freed by Shutdown while the context is current; only the fonts are left here.
TextAtlas::~TextAtlas() {
    CloseFonts();
}

// Fonts are closed before SDL_ttf stops, and it is stopped only if Init started it. The glyphs go
// too, because their keys contain indices into the list of faces. A second call finds nothing left
// to do, so Shutdown followed by the destructor is fine.
void TextAtlas::CloseFonts() {
    for (Face& f : faces_)
        if (f.font) TTF_CloseFont(f.font);
    faces_.clear();
    glyphs_.clear();
    if (initialisedTtf_) TTF_Quit();
    initialisedTtf_ = false;
}

// Returns the first match, trying the environment variable, the system folders, the user's fonts
// and then the assets folder. If BABYHOUSE_FONT is /a/My.ttf, the regular face is that file and
// the bold one is looked for in /a; if it is a folder, both are looked for inside it. When nothing
// matches, the result is empty and searched, if given, lists the folders tried.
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

// The error pointer must not be null, as it is written without a check. A failure part way leaves
// what was already set up to CloseFonts.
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
    // The folder of the regular face comes first, so that the two weights are likely to belong
    // together.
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
    // Opening one size now shows whether the data is a usable font, while there is still an error
    // to return. The face stays in the list for later use.
    if (FaceFor(16, false) < 0) {
        *error = "cannot open the font " + regular + ": " + TTF_GetError();
        return false;
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The limit lies between 1024 and 4096 whatever the GPU reports, so the atlas can grow from
    // 1024 to 2048 and then 4096.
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

// Call it while the GL context is current, since the texture is deleted here.
void TextAtlas::Shutdown() {
    CloseFonts();
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    atlasSize_ = 0;
}

// Sizes outside 1 to kLargestSize are clamped before the lookup, so they share the face at the
// limit. The result is an index because the list may move as it grows. A failure gives -1 and is
// not remembered; callers must check for it before using GlyphFor or Kerning.
int TextAtlas::FaceFor(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, kLargestSize);
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].pixelSize == pixelSize && faces_[i].bold == bold) return int(i);
    const std::vector<char>& data = bold && !fakeBold_ ? boldData_ : regularData_;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    // The memory is not copied, so the data vectors must stay unchanged while a face is open. The
    // 1 makes SDL_ttf close the stream itself, also on failure.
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

// Returns false only when the atlas has no room. A character without visible ink succeeds with
// just its advance.
bool TextAtlas::Rasterize(Face& face, std::uint32_t cp, Glyph* glyph) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance);
    glyph->advance = advance;
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
    // In this format the bytes are red, green, blue and alpha on every platform, so alpha is
    // always at offset 3. The text is drawn in white, and alpha holds the coverage.
    SDL_Surface* s = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (!s) return true;  // nothing to see (or SDL_ttf could not draw it): an advance only
    SDL_LockSurface(s);
    auto alphaAt = [s](int x, int y) {
        return static_cast<const unsigned char*>(s->pixels)[y * s->pitch + x * 4 + 3];
    };
    // The box starts inside out, so a blank surface leaves right below left and takes no atlas
    // space. With ink in columns 2 to 9 the width is 8.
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
            // Rows are packed without padding. Under GL's default alignment of 4, a glyph 7 pixels
            // wide would be read as rows of 8 bytes and come out skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE,
                            coverage_.data());
            // The surface starts at the pen (or at the ink, when it reaches back past the pen) and
            // at the ascent line.
            glyph->ink = true;
            // If the ink reaches 2 pixels back past the pen, minx is -2 and left is 0, giving -2;
            // if it starts 1 pixel after the pen, left is 1, giving 1. Vertically, an ascent of 15
            // with the first ink in row 4 puts the top 11 pixels above the baseline.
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
    // The face fills the upper 32 bits, so face 2 with code 0x41 gives 0x200000041. The requested
    // character is the key even when a replacement is drawn, so the substitution is worked out
    // once.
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
        // A second failure on the emptied atlas leaves a glyph that takes up its advance but shows
        // nothing, and it is cached like any other.
        if (!Rasterize(f, drawn, &glyph)) glyph.ink = false;  // larger than a whole atlas
    }
    return glyphs_.emplace(key, glyph).first->second;
}

// The adjustment, in pixels, between two neighbouring characters at this face's size. The face
// must be a valid index from FaceFor.
int TextAtlas::Kerning(int face, std::uint32_t previous, std::uint32_t cp) {
    return TTF_GetFontKerningSizeGlyphs32(faces_[std::size_t(face)].font, previous, cp);
}

}  // namespace bh
