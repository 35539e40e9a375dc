#pragma once
// Draws the UI: every shown canvas, lowest sortingOrder first and scene order among equals
// (children over their parents, as touches see them), in canvas units mapped onto the target, with
// each screen fader at its layer among them (see ScreenFader). All of it goes into one vertex
// buffer per frame, drawn in as few calls as the textures and clip rects allow.
//
// Images: colour x sprite (pictures as textures; generated rect, round and circle sprites drawn
// with smooth edges by a distance-field shader), preserveAspect, horizontal fill from the left,
// a button's tint on its object's image. Clipping scroll views scissor what is under them to
// their viewport (nested ones intersect). Text is laid out once per change of its contents, size
// or scale, from the glyph atlas.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../scene/object.h"
#include "../ui/rect_transform.h"
#include "gl_shader.h"
#include "text_atlas.h"
#include "ui_layer_cut.h"

namespace bh {

class Image;
class SceneObject;
class ScreenFader;
class Text;
class TextureCache;
struct Sprite;

class UiRenderer {
  public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs the GL context; `textures` outlives the renderer. False with a reason (no font).
    bool Init(TextureCache* textures, std::string* error);
    void Shutdown();
    // Drawing the canvases and the faders over the bound framebuffer of this size in pixels comes
    // in two halves: Prepare works out this frame's quads (and whether an opaque one hides the
    // whole screen, so nothing under it need be drawn); Flush draws them.
    void Prepare(int width, int height);
    bool CoversScreen() const { return covered_; }
    void Flush();

  private:
    enum Kind { kPicture = 0, kGlyph = 1, kRoundBox = 2, kEllipse = 3 };
    struct Vertex {
        glm::vec2 position;  // pixels, origin bottom left
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;  // from the shape's centre, pixels
        glm::vec4 shape;  // kind, half width, half height, corner radius
    };
    struct Clip {
        glm::vec2 min{-1e9f}, max{1e9f};  // canvas units
    };
    struct Element {
        const SceneObject* object;
        UiFrame frame;
        Clip clip;
        int sorting;
        int order;
    };
    struct Batch {
        unsigned texture;
        glm::ivec4 scissor;
        int first, count;
    };
    struct TextEntry {
        Ref<Text> text;  // tells a freed text from a new one at the same address
        std::uint64_t version = 0;
        int pixelSize = 0;
        glm::vec2 box{0.0f};
        std::uint64_t generation = 0;
        std::vector<GlyphQuad> quads;
    };
    struct Corners {
        glm::vec2 p[4];  // bottom left, bottom right, top right, top left, in pixels
    };
    struct QuadNote {    // one quad of vertices_ (six vertices), for cutting layers
        int batch;       // the batch it is drawn in
        PixelBox solid;  // what it certainly hides (empty when see-through, pictured or turned)
        bool layer;      // a large, plain, see-through box: what later solid ones hide is cut out
    };

    void Collect();
    void Visit(const SceneObject* o, const UiFrame& parentFrame, bool isRoot, int sorting,
               Clip clip);
    Clip ClipFor(const SceneObject* o, Clip clip) const;
    UiFrame FrameOf(const SceneObject* o) const;
    void Build();
    void EmitImage(const Image& image, const Element& e);
    void EmitText(const Text& text, const Element& e);
    void EmitFader(const ScreenFader& fader);
    void EmitFocusRing();
    void EmitRing(const glm::vec2 (&corners)[4], float inner, float outer, glm::vec4 colour);
    const TextEntry& LayoutOf(const Text& text, int pixelSize, glm::vec2 box);
    glm::vec2 ToPixels(const UiFrame& frame, glm::vec2 p) const;
    void Quad(unsigned texture, const Corners& at, const glm::vec2 uv[4], glm::vec4 color,
              const glm::vec2 local[4], glm::vec4 shape);
    glm::ivec4 Scissor(const Clip& clip) const;
    bool HidesScreen(unsigned texture, const Corners& at, glm::vec4 color, glm::vec4 shape) const;
    QuadNote NoteFor(unsigned texture, const Corners& at, glm::vec4 color, glm::vec4 shape) const;
    void CutHiddenLayers();
    void SweepTexts();

    TextureCache* textures_ = nullptr;
    TextAtlas atlas_;
    GlShader shader_;
    unsigned vao_ = 0, vbo_ = 0;
    std::size_t vboBytes_ = 0;
    int screenUniform_ = -1, textureUniform_ = -1;
    int width_ = 0, height_ = 0;
    glm::vec2 scale_{1.0f};  // pixels per canvas unit
    glm::ivec4 scissor_{0};  // of the element being drawn
    std::vector<Element> elements_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<QuadNote> quads_;
    std::vector<Vertex> cutVertices_;  // scratch for CutHiddenLayers
    bool wholeLayers_ = false;  // BABYHOUSE_UI_LAYERS=whole: nothing cut (for comparing pictures)
    std::vector<ScreenFader*> faders_;
    std::unordered_map<const Text*, TextEntry> texts_;
    int sweepCountdown_ = 0;
    int order_ = 0;
    bool covered_ = false;  // an opaque quad hides the screen: the quads before it are dropped
};

}  // namespace bh
