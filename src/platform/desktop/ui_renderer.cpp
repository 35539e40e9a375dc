/*
 * Draws the active canvases, screen faders and focus ring as blended triangles. Prepare does the
 * CPU work: Collect walks the scene trees into a sorted list, Build turns it into vertices grouped
 * in batches of one texture and one scissor box, and CutHiddenLayers trims translucent layers
 * under solid quads. Flush then uploads the vertices and draws batch by batch, so it follows
 * Prepare. There is no depth test: later quads cover earlier ones, and the order of the vertices
 * is the order on screen. Laid-out texts are kept between frames and redone when the glyph atlas
 * changes its generation.
 */
#include "platform/desktop/ui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/desktop/texture_cache.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_fader.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace bh {
namespace {

constexpr int kSweepEvery = 300;  // frames between looks for freed texts
// Layers cut around what hides them: at least this part of the screen, by at most this many of
// the largest solid quads over them (the pieces then number at most 4 per hole, and the cut pays).
constexpr float kLayerShare = 0.125f;
constexpr int kHolesPerLayer = 4;
constexpr float kEdgeMargin = 2.0f;  // pixels inside a round box's edge where it is surely solid

// The box a quad covers when its corners make one (not turned); empty otherwise.
PixelBox AxisBox(const glm::vec2 (&p)[4]) {
    // bottom left, bottom right, top right, top left
    if (p[0].y != p[1].y || p[2].y != p[3].y || p[0].x != p[3].x || p[1].x != p[2].x) return {};
    // A mirrored quad passes the test above but gets a min beyond its max, which Empty() reports
    // as empty.
    return PixelBox{p[0], p[2]};
}

// Boxes that do not meet give a min beyond the max, so callers need only ask Empty() or Area().
PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    return PixelBox{glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

// Positions arrive in pixels with y up: on a screen 800 wide, x = 0 goes to -1, 400 to 0 and 800
// to 1. The first number of aShape is the kind, which the fragment shader reads as 0 for a
// picture, 1 for a glyph, 2 for a round box and anything else for an ellipse; the other three are
// the half size and corner radius in pixels.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures are sampled; glyphs are coverage; generated shapes are distance fields, so their
// edges stay smooth at any size.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
float RoundBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
float Ellipse(vec2 p, vec2 halfSize) {
    vec2 h = max(halfSize, vec2(1e-4));
    return (length(p / h) - 1.0) * min(h.x, h.y);
}
void main() {
    vec4 color = vColor;
    int kind = int(vShape.x + 0.5);
    if (kind == 0) {
        color *= texture(uTexture, vUv);
    } else if (kind == 1) {
        color.a *= texture(uTexture, vUv).r;
    } else {
        float d = kind == 2 ? RoundBox(vLocal, vShape.yz, vShape.w) : Ellipse(vLocal, vShape.yz);
        color.a *= clamp(0.5 - d / max(fwidth(d), 1e-3), 0.0, 1.0);
    }
    fragColor = color;
}
)";

UiFrame CanvasFrame() {
    return UiFrame{UiRect{glm::vec2(0.0f), Canvas::Size()}, glm::mat3(1.0f)};
}

// Starts at the parent, so a canvas on the object itself does not count; a switched-off canvas
// above does.
bool HasCanvasAbove(const SceneObject* o) {
    for (const SceneObject* p = o->Parent(); p; p = p->Parent())
        if (p->Get<Canvas>()) return true;
    return false;
}

// Switched-off graphics count too; Build leaves them out one by one.
bool HasGraphic(const SceneObject* o) {
    for (const auto& c : o->Components())
        if (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const Text*>(c.get())) return true;
    return false;
}

const Button* LiveButtonOn(const SceneObject* o) {
    for (const auto& c : o->Components())
        if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

// The frame's own turn and scale are none: text can sit on whole pixels.
bool IsPlain(const glm::mat3& m) {
    // glm stores columns first, so the diagonal holds the scale and the other two the turn. The
    // translation in m[2] is not looked at: a moved frame is still plain.
    return std::abs(m[0][0] - 1.0f) < 1e-5f && std::abs(m[1][1] - 1.0f) < 1e-5f &&
           std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f;
}

}  // namespace

// Fonts and shader come first, and a failure of either returns before the vertex array is made;
// Prepare does nothing while vao_ is 0. The texture cache is only pointed to, never freed here, so
// it has to outlive the drawing.
bool UiRenderer::Init(TextureCache* textures, std::string* error) {
    textures_ = textures;
    // Every see-through layer drawn whole, for comparing pictures against the cut ones.
    const char* layers = std::getenv("BABYHOUSE_UI_LAYERS");
    wholeLayers_ = layers && std::string(layers) == "whole";
    if (!atlas_.Init(error)) return false;
    if (!shader_.Build("UI", kVertexShader, kFragmentShader, error)) return false;
    screenUniform_ = shader_.Uniform("uScreen");
    textureUniform_ = shader_.Uniform("uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // Each attribute call records the buffer bound at that moment in the vertex array, so vbo_
    // must be bound before them.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    auto attribute = [=](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    // The indices are the layout locations in the vertex shader, and the sizes its vec2 and vec4
    // inputs; change both together.
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 2, offsetof(Vertex, local));
    attribute(4, 4, offsetof(Vertex, shape));
    glBindVertexArray(0);
    sweepCountdown_ = kSweepEvery;
    return true;
}

// Zeroed handles make a second call harmless for the GL objects and let Prepare return early.
// vboBytes_ goes back to 0 because the store it measured is gone.
void UiRenderer::Shutdown() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vbo_ = vao_ = 0;
    vboBytes_ = 0;
    shader_.Destroy();
    atlas_.Shutdown();
    texts_.clear();
}

void UiRenderer::Prepare(int width, int height) {
    // Cleared before the early return, so after a call with an empty target Flush finds no
    // vertices instead of the last frame's.
    vertices_.clear();
    batches_.clear();
    quads_.clear();
    covered_ = false;
    if (!vao_ || width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    const glm::vec2 canvas = Canvas::Size();
    // Pixels per canvas unit, one factor for each axis: a canvas of 960 by 540 on a target of 1920
    // by 1080 gives 2 and 2.
    scale_ = glm::vec2(float(width) / canvas.x, float(height) / canvas.y);
    Collect();
    // A text that overflowed the glyph atlas cleared it: the frame is built once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = atlas_.Generation();
        Build();
        // The same generation before and after means no quad points at glyphs that were cleared
        // away. Two builds are the limit, even if the second clears the atlas again.
        if (generation == atlas_.Generation()) break;
    }
    // Works on finished vertices and drops the quad notes when it cuts, so it waits until no
    // rebuild can follow.
    CutHiddenLayers();
    SweepTexts();
}

// ---- what to draw, in order

void UiRenderer::Collect() {
    elements_.clear();
    order_ = 0;
    for (Canvas* c : Engine::Get().AllOf<Canvas>()) {
        if (!c->IsActiveAndEnabled()) continue;
        const SceneObject* o = c->Owner();
        // Nested canvases are drawn with the tree of the canvas at the top.
        if (o->Get<Canvas>() != c || HasCanvasAbove(o)) continue;
        // The root takes the whole canvas as its frame; isRoot keeps Visit from applying the
        // root's own RectTransform.
        Visit(o, CanvasFrame(), true, c->sortingOrder, Clip{});
    }
    // std::sort is not stable, so the visiting number breaks ties and keeps tree order within one
    // sorting order.
    std::sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
        return a.sorting != b.sorting ? a.sorting < b.sorting : a.order < b.order;
    });
}

// Goes depth first, numbering a parent before its children, so within one sorting order children
// lie over parents and later siblings over earlier ones. sorting and clip are passed by value:
// what a nested canvas or scroll view changes holds for its own subtree and not for its siblings.
void UiRenderer::Visit(const SceneObject* o, const UiFrame& parentFrame, bool isRoot, int sorting,
                       Clip clip) {
    if (!o->ActiveInScene()) return;
    bool sawCanvas = false;
    for (const auto& c : o->Components()) {
        auto* canvas = dynamic_cast<const Canvas*>(c.get());
        if (!canvas) continue;
        if (!canvas->IsActiveAndEnabled()) return;  // a switched-off canvas hides its whole tree
        // With several canvases on one object the first sets the order, but the loop goes on, as
        // any switched-off one hides the tree.
        if (!sawCanvas) sorting = canvas->sortingOrder;
        sawCanvas = true;
    }
    UiFrame frame = parentFrame;
    if (!isRoot)
        if (const RectTransform* rt = o->Get<RectTransform>()) frame = rt->PlaceIn(parentFrame);
    // The object's own graphic keeps the clip it came with; the scroll view it may carry narrows
    // only its children. The element holds a bare pointer, so the object must live until Build is
    // done.
    if (HasGraphic(o)) elements_.push_back(Element{o, frame, clip, sorting, order_++});
    const Clip inner = ClipFor(o, clip);
    for (const auto& child : o->Children())
        Visit(child.get(), frame, false, sorting, inner);
}

UiRenderer::Clip UiRenderer::ClipFor(const SceneObject* o, Clip clip) const {
    for (const auto& c : o->Components()) {
        auto* s = dynamic_cast<const ScrollView*>(c.get());
        if (!s || !s->IsActiveAndEnabled() || !s->clipping) continue;
        const UiFrame view = FrameOf(s->ViewportObject());
        const UiRect& r = view.rect;
        // Starts inside out, so the first corner sets both ends. The result is the box around all
        // four corners: a turned viewport clips to that box, since a scissor cannot turn.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 p :
             {r.min, glm::vec2(r.Max().x, r.min.y), r.Max(), glm::vec2(r.min.x, r.Max().y)}) {
            lo = glm::min(lo, view.ToCanvas(p));
            hi = glm::max(hi, view.ToCanvas(p));
        }
        // Nested views narrow each other. Views that do not meet leave min beyond max, which
        // Scissor turns into a box of no size.
        clip.min = glm::max(clip.min, lo);
        clip.max = glm::min(clip.max, hi);
    }
    return clip;
}

// As RectTransform::FrameOf, without its scratch list: this runs every frame.
UiFrame UiRenderer::FrameOf(const SceneObject* o) const {
    if (!o) return CanvasFrame();
    // The top canvas ends the climb whatever RectTransform it carries, as Visit does for its root;
    // below it, each frame is placed in its parent's on the way back.
    if (o->Get<Canvas>() && !HasCanvasAbove(o)) return CanvasFrame();
    UiFrame parent = FrameOf(o->Parent());
    const RectTransform* rt = o->Get<RectTransform>();
    return rt ? rt->PlaceIn(parent) : parent;
}

// ---- vertices

void UiRenderer::Build() {
    // Prepare may call this twice in a frame, and the second build must not add to the first.
    vertices_.clear();
    batches_.clear();
    quads_.clear();
    covered_ = false;
    // Each fader goes in at its layer: over the canvases of its sorting order and below, under
    // the ones above (the must-see panels and the full-screen ads).
    ScreenFader::CollectShown(faders_);
    std::size_t nextFader = 0;
    for (const Element& e : elements_) {
        // The elements are sorted, so one pass merges the two lists: a fader goes in just before
        // the first element it does not cover. One that is still waiting holds back those behind
        // it in faders_.
        while (nextFader < faders_.size() && !faders_[nextFader]->Covers(e.sorting))
            EmitFader(*faders_[nextFader++]);
        // Set for each element after the faders, because EmitFader widens scissor_ to the whole
        // target.
        scissor_ = Scissor(e.clip);
        for (const auto& c : e.object->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* image = dynamic_cast<const Image*>(c.get()))
                EmitImage(*image, e);
            else if (auto* text = dynamic_cast<const Text*>(c.get()))
                EmitText(*text, e);
        }
    }
    // The faders left over covered every element, so they go on top.
    while (nextFader < faders_.size())
        EmitFader(*faders_[nextFader++]);
    EmitFocusRing();
}

// A bright frame with a dark edge round the focused widget, drawn over everything so it is
// seen on any colour.
void UiRenderer::EmitFocusRing() {
    const SceneObject* focused = UiFocus::Get().Focused();
    if (!focused) return;
    scissor_ = glm::ivec4(0, 0, width_, height_);
    const UiFrame frame = RectTransform::FrameOf(focused);
    const glm::vec2 lo = frame.rect.min, hi = frame.rect.min + frame.rect.size;
    const glm::vec2 corners[4] = {ToPixels(frame, lo), ToPixels(frame, {hi.x, lo.y}),
                                  ToPixels(frame, hi), ToPixels(frame, {lo.x, hi.y})};
    // At least one pixel, so the ring does not thin out on small targets. At a scale of 2 the dark
    // bars run from 2 to 24 pixels outside the widget and the bright ones from 7 to 19, leaving 5
    // pixels of dark on either side.
    const float unit = std::max(1.0f, scale_.y);
    EmitRing(corners, 1.0f * unit, 12.0f * unit, glm::vec4(0.12f, 0.16f, 0.42f, 0.9f));
    EmitRing(corners, 3.5f * unit, 9.5f * unit, glm::vec4(1.0f, 0.86f, 0.1f, 1.0f));
}

// Four bars along the widget's edges, from `inner` to `outer` pixels outside it.
void UiRenderer::EmitRing(const glm::vec2 (&corners)[4], float inner, float outer,
                          glm::vec4 colour) {
    const glm::vec2 uv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const glm::vec2 none[4] = {};
    for (int side = 0; side < 4; ++side) {
        const glm::vec2 from = corners[side], to = corners[(side + 1) % 4];
        // The tiny addition keeps a side of no length from normalising a zero vector into NaN.
        const glm::vec2 along = glm::normalize(to - from + glm::vec2(1e-6f));
        // The corners run anticlockwise, so a quarter turn clockwise points outward: along the
        // bottom side, (1, 0) gives (0, -1), which is down.
        const glm::vec2 out(along.y, -along.x);
        // Each bar is lengthened by `outer` at both ends, so that neighbouring bars meet at the
        // corners without a notch.
        const Corners bar{{from - along * outer + out * inner, to + along * outer + out * inner,
                           to + along * outer + out * outer, from - along * outer + out * outer}};
        Quad(textures_->White(), bar, uv, colour, none,
             glm::vec4(float(kPicture), 0.0f, 0.0f, 0.0f));
    }
}

glm::vec2 UiRenderer::ToPixels(const UiFrame& frame, glm::vec2 p) const {
    return scale_ * frame.ToCanvas(p);
}

// Rounds outward, so pixels the clip only touches are kept: 10.4 to 20.2 gives x = 10 and a width
// of 11. The far edges are clamped from x0 and y0 up, so an inside-out clip gives a size of 0 and
// never a negative one.
glm::ivec4 UiRenderer::Scissor(const Clip& clip) const {
    const int x0 = std::clamp(int(std::floor(clip.min.x * scale_.x)), 0, width_);
    const int y0 = std::clamp(int(std::floor(clip.min.y * scale_.y)), 0, height_);
    const int x1 = std::clamp(int(std::ceil(clip.max.x * scale_.x)), x0, width_);
    const int y1 = std::clamp(int(std::ceil(clip.max.y * scale_.y)), y0, height_);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A solid, opaque, unclipped quad over the whole target (a fade at its darkest, a full-screen
// backdrop): whatever was drawn before it cannot show.
bool UiRenderer::HidesScreen(unsigned texture, const Corners& at, glm::vec4 color,
                             glm::vec4 shape) const {
    // Only the white texture is known to have no clear parts, and only the picture kind has no
    // smoothed edge.
    if (texture != textures_->White() || color.a < 1.0f || int(shape.x + 0.5f) != kPicture)
        return false;
    if (scissor_ != glm::ivec4(0, 0, width_, height_)) return false;
    const glm::vec2 w{float(width_), float(height_)};
    const glm::vec2* p = at.p;  // bottom left, bottom right, top right, top left
    // Each corner must lie at or beyond its own corner of the target. A quad turned by a quarter
    // fails this even if it covers everything; it is then simply drawn over the rest.
    return p[0].x <= 0.0f && p[0].y <= 0.0f && p[1].x >= w.x && p[1].y <= 0.0f && p[2].x >= w.x &&
           p[2].y >= w.y && p[3].x <= 0.0f && p[3].y >= w.y;
}

// Adds a quad as six vertices and one note, in step: CutHiddenLayers finds the vertices of note i
// at i * 6. The texture and the current scissor_ decide the batch.
void UiRenderer::Quad(unsigned texture, const Corners& at, const glm::vec2 uv[4], glm::vec4 color,
                      const glm::vec2 local[4], glm::vec4 shape) {
    if (scissor_.z <= 0 || scissor_.w <= 0) return;  // clipped away entirely
    if (color.a <= 0.0f) return;                     // fully transparent
    // Everything before is dropped, and the covering quad itself is then added as the first of the
    // new lists.
    if (HidesScreen(texture, at, color, shape)) {
        vertices_.clear();
        batches_.clear();
        quads_.clear();
        covered_ = true;
    }
    // Only the last batch can be extended. Joining an earlier one with the same texture would draw
    // this quad beneath those added in between.
    if (batches_.empty() || batches_.back().texture != texture ||
        batches_.back().scissor != scissor_)
        batches_.push_back(Batch{texture, scissor_, int(vertices_.size()), 0});
    // Two triangles sharing the diagonal from corner 0 to corner 2. The cut relies on vertices 0
    // and 2 of the six being opposite corners.
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices_.push_back(Vertex{at.p[i], uv[i], color, local[i], shape});
    batches_.back().count += 6;
    // Comes after the batch is chosen, as the note records the index of the last one.
    quads_.push_back(NoteFor(texture, at, color, shape));
}

// Notes what the cut needs to know: a large translucent box is a layer, an opaque one has a solid
// part that can hide layers below. Turned quads, pictures, glyphs and ellipses get neither and are
// left whole.
UiRenderer::QuadNote UiRenderer::NoteFor(unsigned texture, const Corners& at, glm::vec4 color,
                                         glm::vec4 shape) const {
    QuadNote note{int(batches_.size()) - 1, PixelBox{}, false};
    if (texture != textures_->White()) return note;  // a picture may have clear parts
    const PixelBox box = AxisBox(at.p);
    if (box.Empty()) return note;
    const int kind = int(shape.x + 0.5f);
    if (color.a < 1.0f) {
        // On a target of 1920 by 1080 the share of an eighth means 259200 pixels or more; smaller
        // boxes are not worth the extra pieces.
        note.layer = kind == kPicture && box.Area() >= kLayerShare * float(width_ * height_);
        return note;
    }
    // A clipped quad hides nothing outside its scissor box, so the solid part is held to it.
    const PixelBox scissor{glm::vec2(scissor_.x, scissor_.y),
                           glm::vec2(scissor_.x + scissor_.z, scissor_.y + scissor_.w)};
    if (kind == kPicture) {
        note.solid = Intersect(box, scissor);
    } else if (kind == kRoundBox) {
        // Solid inside the corners' reach one way and the smoothed edge the other; the larger of
        // the two crosses will do.
        const float radius = shape.w;
        // For a box of 200 by 100 with radius 25, wide is 150 by 96, or 14400 pixels, and tall is
        // 196 by 50, or 9800, so wide is used.
        const PixelBox wide{box.min + glm::vec2(radius, kEdgeMargin),
                            box.max - glm::vec2(radius, kEdgeMargin)};
        const PixelBox tall{box.min + glm::vec2(kEdgeMargin, radius),
                            box.max - glm::vec2(kEdgeMargin, radius)};
        note.solid = Intersect(wide.Area() >= tall.Area() ? wide : tall, scissor);
    }
    return note;
}

// A see-through layer (a dim behind a dialog, a fade) is drawn only where no solid quad drawn
// after it hides it: it is split into boxes around the largest of them.
void UiRenderer::CutHiddenLayers() {
    // The vertices are found by quad number, so nothing is cut unless there are exactly six for
    // each note.
    if (wholeLayers_ || quads_.size() * 6 != vertices_.size()) return;
    std::vector<std::vector<PixelBox>> pieces(quads_.size());
    bool any = false;
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        if (!quads_[i].layer) continue;
        const Vertex* v = &vertices_[i * 6];  // corners 0, 1, 2, then 0, 2, 3
        const PixelBox layer{v[0].position, v[2].position};
        std::vector<std::pair<float, PixelBox>> holes;
        // Only quads drawn later can hide the layer, so the search starts after it. The overlap is
        // measured on the hole rounded inward, as Subtract will cut it.
        for (std::size_t j = i + 1; j < quads_.size(); ++j) {
            const float overlap = Intersect(layer, UiLayerCut::Inner(quads_[j].solid)).Area();
            if (overlap > 0.0f) holes.emplace_back(overlap, quads_[j].solid);
        }
        if (holes.empty()) continue;
        // Largest overlap first, because only the first kHolesPerLayer are used.
        std::sort(holes.begin(), holes.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        // Each hole is cut out of every piece the holes before it left. A layer of 100 by 100 with
        // a hole from 20 to 80 both ways leaves two bands of 100 by 20 and two sides of 20 by 60:
        // 6400 of 10000 pixels.
        std::vector<PixelBox> left{layer}, next;
        for (std::size_t h = 0; h < holes.size() && h < std::size_t(kHolesPerLayer); ++h) {
            next.clear();
            for (const PixelBox& part : left) {
                std::array<PixelBox, 4> out;
                const int n = UiLayerCut::Subtract(part, holes[h].second, &out);
                next.insert(next.end(), out.begin(), out.begin() + n);
            }
            left.swap(next);
        }
        pieces[i] = std::move(left);
        pieces[i].push_back(PixelBox{});  // marks the quad as cut, even to nothing
        any = true;
    }
    if (!any) return;
    cutVertices_.clear();
    int batch = -1;
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        // The quads of a batch stand together, so a new number starts the next range. Each batch
        // has at least one quad and so gets a new range; one whose quads were cut to nothing ends
        // with a count of 0.
        if (quads_[i].batch != batch) {
            batch = quads_[i].batch;
            batches_[std::size_t(batch)].first = int(cutVertices_.size());
            batches_[std::size_t(batch)].count = 0;
        }
        const Vertex* v = &vertices_[i * 6];
        const std::size_t before = cutVertices_.size();
        if (pieces[i].empty()) {
            cutVertices_.insert(cutVertices_.end(), v, v + 6);
        } else {
            // The pieces take the layer's colour and shape; texture coordinates follow the box.
            const glm::vec2 lo = v[0].position, span = v[2].position - v[0].position;
            for (const PixelBox& part : pieces[i]) {
                if (part.Empty()) continue;
                const glm::vec2 corner[4] = {
                    part.min, {part.max.x, part.min.y}, part.max, {part.min.x, part.max.y}};
                for (int k : {0, 1, 2, 0, 2, 3}) {
                    Vertex w = v[0];
                    // span is above zero both ways, since NoteFor marks no empty box as a layer.
                    // In a layer from 0 to 200, a corner at 50 gives 0.25 and takes its
                    // coordinates a quarter of the way across.
                    const glm::vec2 t = (corner[k] - lo) / span;
                    w.position = corner[k];
                    w.uv = glm::mix(v[0].uv, v[2].uv, t);
                    w.local = glm::mix(v[0].local, v[2].local, t);
                    cutVertices_.push_back(w);
                }
            }
        }
        batches_[std::size_t(batch)].count += int(cutVertices_.size() - before);
    }
    // The old vertices stay in cutVertices_, whose storage serves the next cut.
    vertices_.swap(cutVertices_);
    quads_.clear();  // the notes were for the uncut vertices
}

void UiRenderer::EmitImage(const Image& image, const Element& e) {
    const Sprite* sprite = image.sprite.get();
    glm::vec4 color = image.color;
    if (const Button* button = LiveButtonOn(e.object)) color *= button->Tint();
    unsigned texture = textures_->White();
    Kind kind = kPicture;
    if (sprite && !sprite->pixels.empty()) {
        // A picture the cache refuses leaves the white texture, so the image shows as a plain box
        // in its colour.
        if (unsigned picture = textures_->PictureOf(image.sprite)) texture = picture;
    } else if (sprite) {
        // Only a generated sprite's colour is multiplied in; a picture carries its own in its
        // pixels.
        color *= sprite->color;
        kind = sprite->shape == "round"    ? kRoundBox
               : sprite->shape == "circle" ? kEllipse
                                           : kPicture;
    }
    const float fill = image.FillAmount();
    if (color.a <= 0.0f || fill <= 0.0f) return;

    UiRect r = e.frame.rect;
    if (image.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 &&
        r.size.y > 0.0f) {
        // Fits the sprite inside the rect and centres it. A square sprite in a rect of 300 by 100
        // has 3 > 1, so the height rules: it becomes 100 by 100, moved right by 100.
        const float aspect = float(sprite->width) / float(sprite->height);
        glm::vec2 fitted = r.size.x / r.size.y > aspect ? glm::vec2(r.size.y * aspect, r.size.y)
                                                        : glm::vec2(r.size.x, r.size.x / aspect);
        r = UiRect{r.min + 0.5f * (r.size - fitted), fitted};
    }
    // A fill moves only the right edge: 0.25 of a rect 200 wide ends at 50.
    const float x1 = r.min.x + r.size.x * fill;
    const glm::vec2 corner[4] = {r.min, {x1, r.min.y}, {x1, r.Max().y}, {r.min.x, r.Max().y}};
    Corners at;
    for (int i = 0; i < 4; ++i)
        at.p[i] = ToPixels(e.frame, corner[i]);
    // Pictures' rows run top first; a fill shows the left part of the picture, not all of it
    // squeezed.
    const glm::vec2 uv[4] = {{0.0f, 1.0f}, {fill, 1.0f}, {fill, 0.0f}, {0.0f, 0.0f}};
    // The shape is measured in pixels along the rect's own axes, so the distance field's edge is a
    // pixel wide however the rect is turned or scaled.
    const glm::vec2 perUnit(glm::length(glm::vec2(e.frame.toCanvas[0])) * scale_.x,
                            glm::length(glm::vec2(e.frame.toCanvas[1])) * scale_.y);
    // Taken from the whole rect, like the local coordinates below, not from the filled part: a
    // half-filled circle is a circle sliced in two, not a narrow ellipse.
    const glm::vec2 half = 0.5f * r.size * perUnit;
    glm::vec2 local[4];
    for (int i = 0; i < 4; ++i)
        local[i] = (corner[i] - r.Center()) * perUnit;
    // The same rule as TextureCache uses for meshes: 80 by 40 pixels gives a half size of 40 by 20
    // and a radius of 10.
    const float radius = kind == kRoundBox ? 0.5f * std::min(half.x, half.y) : 0.0f;
    Quad(texture, at, uv, color, local, glm::vec4(float(kind), half, radius));
}

const UiRenderer::TextEntry& UiRenderer::LayoutOf(const Text& text, int pixelSize, glm::vec2 box) {
    TextEntry& entry = texts_[&text];
    // True for a new entry and for one left by a text that is gone, whose address this one now
    // has. The version is then set to the highest value, so the entry does not pass for laid out
    // below.
    if (entry.text.get() != &text) {
        entry = TextEntry();
        entry.text = Ref<Text>(const_cast<Text*>(&text));
        entry.version = ~std::uint64_t(0);
    }
    if (entry.version != text.Version() || entry.pixelSize != pixelSize || entry.box != box ||
        entry.generation != atlas_.Generation()) {
        TextStyle style{pixelSize, text.Bold(), text.Wrap(), text.Alignment()};
        atlas_.Layout(text.GetText(), style, box, &entry.quads);
        entry.version = text.Version();
        entry.pixelSize = pixelSize;
        entry.box = box;
        // Read after Layout, which may itself clear the atlas; the value from before would make
        // this fresh layout look stale.
        entry.generation = atlas_.Generation();
    }
    return entry;
}

void UiRenderer::EmitText(const Text& text, const Element& e) {
    const glm::vec4 color = text.Color();
    if (text.GetText().empty() || color.a <= 0.0f || text.FontSize() <= 0) return;
    // Glyphs are drawn at the canvas's scale; the object's own scale and turn only move them.
    const float perUnit = 0.5f * (scale_.x + scale_.y);
    // A font size of 24 at 1.5 pixels per unit is rasterised at 36 pixels.
    const int pixelSize =
        std::clamp(int(std::lround(float(text.FontSize()) * perUnit)), 1, TextAtlas::kLargestSize);
    const UiRect& r = e.frame.rect;
    const TextEntry& layout = LayoutOf(text, pixelSize, r.size * perUnit);
    // Layout places glyphs at whole pixels, so in a plain frame a rounded origin keeps each texel
    // on one pixel. Otherwise the corners are turned back into canvas units and sent through the
    // frame, which turns and scales them.
    const bool plain = IsPlain(e.frame.toCanvas) && std::abs(scale_.x - scale_.y) < 1e-3f;
    const glm::vec2 origin = glm::round(ToPixels(e.frame, r.min));
    const glm::vec2 none[4] = {};
    const glm::vec4 shape(float(kGlyph), 0.0f, 0.0f, 0.0f);
    for (const GlyphQuad& q : layout.quads) {
        const glm::vec2 corner[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
        Corners at;
        for (int i = 0; i < 4; ++i)
            at.p[i] = plain ? origin + corner[i] : ToPixels(e.frame, r.min + corner[i] / perUnit);
        const glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
        Quad(atlas_.Texture(), at, uv, color, none, shape);
    }
}

void UiRenderer::EmitFader(const ScreenFader& f) {
    scissor_ = glm::ivec4(0, 0, width_, height_);
    const float w = float(width_), h = float(height_);
    const Corners at{{{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}};
    const glm::vec2 uv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const glm::vec2 none[4] = {};
    // Capped at 1; a plain fader that reaches it passes HidesScreen, and everything below is
    // dropped.
    const float alpha = std::min(f.alpha, 1.0f);
    glm::vec4 color(0.0f, 0.0f, 0.0f, alpha);
    unsigned texture = textures_->White();
    if (const Sprite* s = f.fadeTexture.get()) {
        unsigned picture = textures_->PictureOf(f.fadeTexture);
        // A picture keeps its own colours and takes only the fade's alpha; without one, the
        // sprite's colour fills the screen.
        color = picture ? glm::vec4(1.0f, 1.0f, 1.0f, alpha)
                        : glm::vec4(glm::vec3(s->color), s->color.a * alpha);
        if (picture) texture = picture;
    }
    Quad(texture, at, uv, color, none, glm::vec4(float(kPicture), 0.0f, 0.0f, 0.0f));
}

// ---- GL

void UiRenderer::Flush() {
    if (vertices_.empty()) return;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that cover adds up in the target: 0.5 over 0.5 gives 0.5 + 0.25
    // = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    shader_.Use();
    glUniform2f(screenUniform_, float(width_), float(height_));
    glUniform1i(textureUniform_, 0);
    // The sampler reads unit 0, so that unit must be active before the batches bind their
    // textures.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // The store never shrinks: it is sized for the largest frame so far, and only the part in use
    // is filled.
    vboBytes_ = std::max(vboBytes_, bytes);
    // A fresh store each frame, so the GPU never waits on last frame's vertices.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    // Starting values that match no batch, so the first one sets both its texture and its scissor
    // box.
    unsigned boundTexture = ~0u;
    glm::ivec4 scissor(-1);
    for (const Batch& b : batches_) {
        if (b.texture != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = b.texture);
        if (b.scissor != scissor) {
            scissor = b.scissor;
            glScissor(scissor.x, scissor.y, scissor.z, scissor.w);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glBindVertexArray(0);
    // Left on, the last batch's box would also limit later drawing and clears.
    glDisable(GL_SCISSOR_TEST);
}

void UiRenderer::SweepTexts() {
    if (--sweepCountdown_ > 0) return;
    sweepCountdown_ = kSweepEvery;
    // erase returns the next entry, so the loop steps on by itself only when it keeps one.
    for (auto it = texts_.begin(); it != texts_.end();)
        it = it->second.text.get() ? std::next(it) : texts_.erase(it);
}

}  // namespace bh
