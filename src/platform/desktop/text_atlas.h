#pragma once
// Text with SDL_ttf (stb_truetype in the browser) and DejaVu Sans: glyphs are rasterised once per
// pixel size (and weight) into one coverage texture, and UTF-8 text is laid out into glyph quads
// inside a box: lines broken at newlines and, when wrapping, between words (a word longer than the
// line is split), then aligned nine ways.
//
// The font files are found at run time: $BABYHOUSE_FONT (the regular font file, or its folder),
// then the usual font folders of Debian, Fedora and Arch, then the assets folder's fonts/.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "../ui/ui_text.h"

#ifdef BH_WEB
struct stbtt_fontinfo;  // the browser build rasterises with stb_truetype
#else
struct _TTF_Font;
#endif

namespace bh {

// A glyph's rectangle in pixels from the box's bottom left (y up) and its atlas coordinates.
struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};  // at min
    glm::vec2 uvMax{0.0f};  // at max
};

struct TextStyle {
    int pixelSize = 24;
    bool bold = false;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class TextAtlas {
  public:
    static constexpr const char* kRegularFile = "DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
    static constexpr int kLargestSize = 512;  // pixels; larger text is drawn at this size

    TextAtlas() = default;
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // Finds and opens the fonts and makes the atlas texture (needs the GL context).
    bool Init(std::string* error);
    void Shutdown();

    // Replaces `out` with the quads of this text laid out in a box of this size in pixels.
    void Layout(const std::string& utf8, const TextStyle& style, glm::vec2 box,
                std::vector<GlyphQuad>* out);

    unsigned Texture() const { return texture_; }
    // Changes whenever the atlas was cleared to make room: quads laid out before are stale.
    std::uint64_t Generation() const { return generation_; }

    // The path of a font file, or empty with the places looked at in `searched`.
    static std::string FindFontFile(const std::string& file, std::string* searched);

  private:
    struct Glyph {
        int advance = 0;
        bool ink = false;      // spaces have none
        glm::ivec2 offset{0};  // ink's left and top from the pen, top measured up from the baseline
        glm::ivec2 size{0};
        glm::vec2 uv0{0.0f}, uv1{0.0f};  // top left, bottom right
    };
    struct Face {
#ifdef BH_WEB
        stbtt_fontinfo* font = nullptr;
        float scale = 0.0f;  // font units to pixels
#else
        _TTF_Font* font = nullptr;
#endif
        int pixelSize = 0;
        bool bold = false;
        int ascent = 0, descent = 0, lineSkip = 0;
    };
    struct Line {
        std::size_t begin = 0, end = 0;  // code points
        int width = 0;
    };

    void CloseFonts();
    int FaceFor(int pixelSize, bool bold);
    const Glyph& GlyphFor(int face, std::uint32_t codepoint);
    bool Rasterize(Face& face, std::uint32_t codepoint, Glyph* glyph);
    bool Reserve(int width, int height, int* x, int* y);
    void Clear(int size);
    int Advance(int face, std::uint32_t previous, std::uint32_t codepoint);
    // The kerning between two characters in whole pixels (the font backend's).
    int Kerning(int face, std::uint32_t previous, std::uint32_t codepoint);
    int Measure(int face, std::size_t begin, std::size_t end);
    void BreakLines(int face, const TextStyle& style, float boxWidth);
    void Place(int face, const TextStyle& style, glm::vec2 box, std::vector<GlyphQuad>* out);

    std::vector<char> regularData_, boldData_;  // the font files, read once
    bool fakeBold_ = false;                     // no bold file: the regular face emboldened
    std::vector<Face> faces_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    unsigned texture_ = 0;
    int atlasSize_ = 0;
    int maxAtlasSize_ = 4096;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::uint64_t generation_ = 0;
#ifndef BH_WEB
    bool initialisedTtf_ = false;
#endif
    std::vector<std::uint32_t> codepoints_;  // layout scratch, reused
    std::vector<Line> lines_;
    std::vector<unsigned char> coverage_;
};

}  // namespace bh
