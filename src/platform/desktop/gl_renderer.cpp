#include "platform/desktop/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/desktop/mesh_builder.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr float kFogStart = 0.6f;                                   // of the far clipping distance
constexpr std::size_t kLargestCaptureBytes = std::size_t(1) << 30;  // multisampled colour and depth

// Both mesh programs share these sources: the picture one (PICTURE defined) samples the
// material's texture and cuts out its clear parts; the plain one paints the material's colour and,
// never discarding, lets the rasteriser reject hidden pixels before shading them.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLight;
#ifdef VERTEX_LIGHT
uniform vec3 uEye;
uniform vec2 uFog;
out float vGloss;
out float vFog;
#endif
#ifdef PICTURE
out vec2 vUv;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
    vNormal = n;
    // The soft terms vary smoothly over a surface, so they are lit here, at the corners.
    float diffuse = clamp((dot(n, uLightDirection) + 0.4) / 1.4, 0.0, 1.0);
    vec3 ambient = uAmbient * mix(0.9, 1.05, n.y * 0.5 + 0.5);
    vLight = ambient + uLightColor * diffuse * 0.6;
#ifdef VERTEX_LIGHT
    // Small round things: the gloss and the fog are lit at the corners too (see the fragment
    // shader for what they mean); on a few pixels the difference does not show.
    vec3 toEye = uEye - world.xyz;
    float away = length(toEye);
    float g = max(dot(n, normalize(uLightDirection + toEye / max(away, 1e-6))), 0.0);
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    vGloss = g * step(0.0, dot(n, uLightDirection));
    vFog = clamp((away - uFog.x) * uFog.y, 0.0, 1.0);
#endif
#ifdef PICTURE
    vUv = vec2(aUv.x, 1.0 - aUv.y);  // pictures' rows run top first
#endif
    gl_Position = uViewProjection * world;
}
)";

// Soft light for a bright nursery: the sun wraps well around the shapes so shadow sides stay
// friendly, a faint gloss makes things read as toys, the ambient is a touch brighter on upward
// faces (the sky) than downward ones, and fog fades to the camera's background by its far plane.
const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLight;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // where it starts, and 1 / the distance over which it thickens
#ifdef PICTURE
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlphaCut;
#endif
#ifdef VERTEX_LIGHT
in float vGloss;
in float vFog;
#endif
out vec4 fragColor;
void main() {
#ifdef PICTURE
    vec4 base = uColor * texture(uTexture, vUv);
    if (base.a < uAlphaCut) discard;
#else
    vec4 base = uColor;
#endif
#ifdef VERTEX_LIGHT
    vec3 lit = base.rgb * vLight + uLightColor * vGloss * 0.12;
    fragColor = vec4(mix(lit, uFogColor, vFog), base.a);
#else
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float away = length(toEye);
    float facing = dot(n, uLightDirection);
    float g = max(dot(n, normalize(uLightDirection + toEye / max(away, 1e-6))), 0.0);
    g *= g;  // squared five times: the 32nd power
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    float gloss = g * step(0.0, facing);
    vec3 lit = base.rgb * vLight + uLightColor * gloss * 0.12;
    float fog = clamp((away - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), base.a);
#endif
}
)";

// A full-screen triangle, from the vertex number alone.
const char* kEdgeVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Smooths stair-stepped edges after the fact, from whole pixels only (cheap on a software
// renderer): where the brightness steps sharply around a pixel, it is blended with its two
// neighbours along the edge, not across it. On a straight run those neighbours match the pixel
// and it stays as drawn; at each step of a staircase they differ and the step is spread out.
// Flat areas and gentle shading are left alone.
const char* kEdgeFragmentShader = R"(#version 330 core
uniform sampler2D uScene;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uScene, 0) - 1;
    vec3 centre = texelFetch(uScene, p, 0).rgb;
    vec3 n = texelFetch(uScene, min(p + ivec2(0, 1), last), 0).rgb;
    vec3 s = texelFetch(uScene, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(uScene, min(p + ivec2(1, 0), last), 0).rgb;
    vec3 w = texelFetch(uScene, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
    float m = Luma(centre), ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
    float lo = min(m, min(min(ln, ls), min(le, lw)));
    float hi = max(m, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    if (range < max(0.05, hi * 0.15)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    // Brightness changing up and down means a lying edge: blend sideways; else up and down.
    bool lying = abs(ln - ls) + abs(2.0 * m - ln - ls) >= abs(le - lw) + abs(2.0 * m - le - lw);
    vec3 a = lying ? e : n;
    vec3 b = lying ? w : s;
    float steps = abs(Luma(a) - m) + abs(Luma(b) - m);  // none on a straight run
    float k = clamp(steps / range, 0.0, 1.0) * 0.5;
    fragColor = vec4(mix(centre, 0.5 * (a + b), k), 1.0);
}
)";

// The sun of a scene without a Light: warm, from above the left shoulder of a camera looking along
// +Z.
const glm::vec3 kDefaultLightTravel = glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
const glm::vec3 kDefaultLightColor(1.0f, 0.96f, 0.88f);
const glm::vec3 kDefaultAmbient(0.58f, 0.6f, 0.66f);

bool Pictured(int program) {
    return program % 2 == 1;  // kPicture, kSmallPicture
}

bool SeeThrough(const Material& m, float opacity) {
    return m.transparent || m.color.a < 1.0f || opacity < 1.0f;
}

// The sides of the view, from the combined matrix (each plane normalised, pointing inwards).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                  row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& plane : p)
        plane /= std::max(glm::length(glm::vec3(plane)), 1e-8f);
    return p;
}

bool SphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 center, float radius) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    return true;
}

glm::ivec4 PixelRect(const glm::vec4& viewport, int width, int height) {
    const int x0 = std::clamp(int(std::lround(viewport.x * float(width))), 0, width);
    const int y0 = std::clamp(int(std::lround(viewport.y * float(height))), 0, height);
    const int x1 =
        std::clamp(int(std::lround((viewport.x + viewport.z) * float(width))), x0, width);
    const int y1 =
        std::clamp(int(std::lround((viewport.y + viewport.w) * float(height))), y0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool GlRenderer::Init(std::string* error) {
    if (ready_) return true;
    const int version = epoxy_gl_version();
    if (!epoxy_is_desktop_gl() || version < 33) {
        const char* offered = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        *error = std::string("the renderer needs OpenGL 3.3 core; this context offers ") +
                 (offered ? offered : "no OpenGL");
        return false;
    }
    // The finest meshes and lighting everywhere, for comparing pictures against the cheaper ones.
    const char* detail = std::getenv("BABYHOUSE_DETAIL");
    fullDetail_ = detail && std::string(detail) == "full";
    if (!BuildShaders(error) || !BuildEdgeFilter(error)) return false;
    UploadMeshes();
    textures_.Init();
    if (!ui_.Init(&textures_, error)) {
        Shutdown();
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("Rendering with OpenGL ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              (renderer ? renderer : "?"));
    ready_ = true;
    return true;
}

bool GlRenderer::BuildShaders(std::string* error) {
    static const char* kNames[kPrograms] = {"plain mesh", "pictured mesh", "small plain mesh",
                                            "small pictured mesh"};
    static const char* kHeads[kPrograms] = {
        "#version 330 core\n", "#version 330 core\n#define PICTURE\n",
        "#version 330 core\n#define VERTEX_LIGHT\n",
        "#version 330 core\n#define VERTEX_LIGHT\n#define PICTURE\n"};
    for (int i = 0; i < kPrograms; ++i) {
        const std::string vertex = std::string(kHeads[i]) + kVertexShader;
        const std::string fragment = std::string(kHeads[i]) + kFragmentShader;
        MeshProgram& p = programs_[std::size_t(i)];
        if (!p.shader.Build(kNames[i], vertex.c_str(), fragment.c_str(), error)) return false;
        const GlShader& s = p.shader;
        p.u.viewProjection = s.Uniform("uViewProjection");
        p.u.model = s.Uniform("uModel");
        p.u.normalMatrix = s.Uniform("uNormalMatrix");
        p.u.color = s.Uniform("uColor");
        p.u.texture = s.Uniform("uTexture");
        p.u.lightDirection = s.Uniform("uLightDirection");
        p.u.lightColor = s.Uniform("uLightColor");
        p.u.ambient = s.Uniform("uAmbient");
        p.u.eye = s.Uniform("uEye");
        p.u.fogColor = s.Uniform("uFogColor");
        p.u.fog = s.Uniform("uFog");
        p.u.alphaCut = s.Uniform("uAlphaCut");
        p.alphaCut = -1.0f;
        s.Use();
        glUniform1i(p.u.texture, 0);  // the pictures always come from unit 0
    }
    glUseProgram(0);
    return true;
}

std::string GlRenderer::DriverName() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void GlRenderer::SetAntiAliasing(AntiAliasing::Mode mode) {
    antiAliasing_ = mode == AntiAliasing::kAuto ? AntiAliasing::ForRenderer(DriverName()) : mode;
    Log::Info("Smoothing edges: " + AntiAliasing::Name(antiAliasing_));
}

bool GlRenderer::BuildEdgeFilter(std::string* error) {
    if (!edges_.shader.Build("edge filter", kEdgeVertexShader, kEdgeFragmentShader, error))
        return false;
    edges_.sceneUniform = edges_.shader.Uniform("uScene");
    glGenVertexArrays(1, &edges_.vao);  // core GL draws nothing without one, even bare
    return true;
}

// The picture the world is drawn into before the filter, kept while the size holds.
bool GlRenderer::PrepareEdgeTarget(int width, int height) {
    EdgeFilter& e = edges_;
    if (e.fbo && e.width == width && e.height == height) return true;
    if (!e.fbo) {
        glGenFramebuffers(1, &e.fbo);
        glGenTextures(1, &e.color);
        glGenRenderbuffers(1, &e.depth);
    }
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindTexture(GL_TEXTURE_2D, e.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, e.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, e.fbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.color, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              e.depth);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previous));
    glBindTexture(GL_TEXTURE_2D, 0);
    e.width = complete ? width : 0;
    e.height = complete ? height : 0;
    if (!complete) Log::Warning("Cannot draw the world offscreen; its edges stay as drawn");
    return complete;
}

void GlRenderer::FilterEdges(unsigned target, int width, int height) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    edges_.shader.Use();
    glUniform1i(edges_.sceneUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, edges_.color);
    glBindVertexArray(edges_.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlRenderer::UploadMeshes() {
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        const MeshShape shape = MeshShape(int(i) / MeshBuilder::kDetailLevels);
        const int level = int(i) % MeshBuilder::kDetailLevels;
        if (level > 0 && !MeshBuilder::IsRound(shape)) continue;  // one level only
        const MeshData data = MeshBuilder::Build(shape, level);
        GpuMesh& m = meshes_[i];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        glBindVertexArray(0);
        m.indexCount = int(data.indices.size());
    }
}

void GlRenderer::Shutdown() {
    for (GpuMesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = GpuMesh();
    }
    for (MeshProgram& p : programs_)
        p.shader.Destroy();
    edges_.shader.Destroy();
    if (edges_.vao) glDeleteVertexArrays(1, &edges_.vao);
    if (edges_.fbo) glDeleteFramebuffers(1, &edges_.fbo);
    if (edges_.color) glDeleteTextures(1, &edges_.color);
    if (edges_.depth) glDeleteRenderbuffers(1, &edges_.depth);
    edges_.vao = edges_.fbo = edges_.color = edges_.depth = 0;
    edges_.width = edges_.height = 0;
    ui_.Shutdown();
    textures_.Shutdown();
    renderers_.Clear();
    ready_ = false;
}

void GlRenderer::RenderFrame(int drawableWidth, int drawableHeight) {
    if (!ready_ || drawableWidth <= 0 || drawableHeight <= 0) return;
    DrawScene(drawableWidth, drawableHeight);
}

// ---- the frame

void GlRenderer::DrawScene(int width, int height) {
    textures_.Sweep();
    // The UI first works out what it will draw: under an opaque full-screen quad (the darkest
    // moment of a fade) the world need not be drawn at all.
    ui_.Prepare(width, height);
    renderers_.Refresh();
    CollectCameras();
    if (ui_.CoversScreen()) cameras_.clear();
    // With the edge filter, the world goes into a picture first and is smoothed onto the target;
    // the UI is drawn after, straight onto it, so text stays crisp.
    const bool filter = antiAliasing_ == AntiAliasing::kEdgeFilter && !cameras_.empty() &&
                        PrepareEdgeTarget(width, height);
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (filter) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, edges_.fbo);
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    multisampled_ = sampleBuffers > 0;
    DrawCameras(width, height);
    if (filter) FilterEdges(unsigned(target), width, height);
    ui_.Flush();
}

void GlRenderer::DrawCameras(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Outside every camera's viewport the screen is black; with no camera at all, the sky colour a
    // new camera would clear to, so a menu without one is not drawn over darkness.
    static const glm::vec4 kNoCamera = Camera().backgroundColor;
    const glm::vec4 none = cameras_.empty() ? kNoCamera : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(none.r, none.g, none.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraEntry& c : cameras_)
        DrawCamera(*c.camera, width, height);
}

void GlRenderer::CollectCameras() {
    cameras_.clear();
    int order = 0;
    for (Camera* c : Engine::Get().LiveView<Camera>())
        if (c->Owner()) cameras_.push_back(CameraEntry{c, order++});
    std::sort(cameras_.begin(), cameras_.end(), [](const CameraEntry& a, const CameraEntry& b) {
        return a.camera->depth != b.camera->depth ? a.camera->depth < b.camera->depth
                                                  : a.order < b.order;
    });
}

void GlRenderer::DrawCamera(const Camera& camera, int width, int height) {
    const glm::ivec4 rect = PixelRect(camera.viewport, width, height);
    if (rect.z <= 0 || rect.w <= 0) return;
    glViewport(rect.x, rect.y, rect.z, rect.w);
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    glDepthMask(GL_TRUE);
    const glm::vec4 bg = camera.backgroundColor;
    if (camera.clearDepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The camera's projection, with its width fitted to this target (a capture may differ from
    // the window the camera knows about).
    glm::mat4 projection = camera.ProjectionMatrix();
    projection[0][0] = projection[1][1] * float(rect.w) / float(rect.z);
    Frame f;
    f.viewProjection = projection * camera.ViewMatrix();
    f.eye = camera.Owner()->Position();
    f.forward = camera.Owner()->Forward();
    f.fogColor = bg;
    f.farClip = std::max(camera.farClip, camera.nearClip + 1e-3f);
    f.nearClip = std::max(camera.nearClip, 1e-4f);
    f.pixelsPerUnit = 0.5f * projection[1][1] * float(rect.w);
    f.planes = FrustumPlanes(f.viewProjection);
    f.light = Light::Main();
    CollectItems(f);
    if (opaque_.empty() && transparent_.empty() && onTop_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    for (MeshProgram& p : programs_)
        p.frameSet = false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see mesh_builder.h: outward faces wind clockwise in this world
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    DrawState state;
    // Opaque surfaces with cut-out pictures (a round sprite on a quad): smooth edges from the
    // samples where there are several, else a hard cut at half opacity. Plain ones need neither.
    state.coverage = multisampled_;
    state.alphaCut = multisampled_ ? 0.02f : 0.5f;
    DrawItems(opaque_, f, &state);
    state.coverage = false;
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    state.alphaCut = 0.002f;
    DrawItems(transparent_, f, &state);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawOnTop(f, &state);
    if (state.mirrored) glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
}

// What is drawn on top starts from a clear depth (inside this camera's scissor), so nothing
// drawn before can hide it, while its own parts still hide one another.
void GlRenderer::DrawOnTop(const Frame& frame, DrawState* state) {
    if (onTop_.empty()) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawItems(onTop_, frame, state);
}

void GlRenderer::CollectItems(const Frame& frame) {
    opaque_.clear();
    transparent_.clear();
    onTop_.clear();
    for (const RenderList::Entry& e : renderers_.Entries()) {
        if (e.flat) continue;  // scaled flat to nothing
        const MeshRenderer& r = *e.renderer;
        const Material* material = e.material;
        const float opacity = r.EffectiveOpacity();
        if (material->color.a * opacity <= 0.0f) continue;
        if (!SphereVisible(frame.planes, e.center, e.radius)) continue;
        const float along = glm::dot(e.center - frame.eye, frame.forward);
        const int level = DetailLevel(MeshShape(e.shape), e.radius, along, frame);
        // Round shapes drawn coarser are small on screen: they take the cheaper lighting.
        const int program =
            (material->texture.empty() ? kPlain : kPicture) + (level > 0 ? kSmallPlain : kPlain);
        const int mesh = e.shape * MeshBuilder::kDetailLevels + level;
        const DrawItem item{&e, opacity, along, mesh, program};
        if (r.drawOnTop)
            onTop_.push_back(item);
        else
            (SeeThrough(*material, opacity) ? transparent_ : opaque_).push_back(item);
    }
    // Opaque: grouped by program, then material, then mesh, so each is bound once (a program
    // change costs the most), and nearest first within a group, so what they hide is rejected by
    // depth before it is shaded. The groups keep their order: surfaces laid exactly on one another
    // (a road on the lawn) tie in depth, and the one drawn later shows. See-through: far ones
    // first.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.program != b.program) return a.program < b.program;
        if (a.entry->material != b.entry->material) return a.entry->material < b.entry->material;
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.distance < b.distance;
    });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

int GlRenderer::DetailLevel(MeshShape shape, float radius, float along, const Frame& frame) const {
    if (fullDetail_ || !MeshBuilder::IsRound(shape)) return 0;
    if (along <= frame.nearClip) return 0;  // around the camera: as large as it gets
    return MeshBuilder::DetailFor(radius * frame.pixelsPerUnit / along);
}

void GlRenderer::SetFrameUniforms(const Frame& f, const Uniforms& u) {
    glm::vec3 travel = kDefaultLightTravel, color = kDefaultLightColor, ambient = kDefaultAmbient;
    if (const Light* light = f.light) {
        const glm::vec3 d = light->Direction();
        if (glm::length(d) > 1e-6f) travel = glm::normalize(d);
        color = glm::vec3(light->color) * std::max(light->intensity, 0.0f);
        ambient = glm::vec3(light->ambientColor);
    }
    const glm::vec3 towardLight = -travel;
    const float fogStart = kFogStart * f.farClip;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &f.viewProjection[0][0]);
    glUniform3fv(u.lightDirection, 1, &towardLight[0]);
    glUniform3fv(u.lightColor, 1, &color[0]);
    glUniform3fv(u.ambient, 1, &ambient[0]);
    glUniform3fv(u.eye, 1, &f.eye[0]);
    glUniform3f(u.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
    glUniform2f(u.fog, fogStart, 1.0f / std::max(f.farClip - fogStart, 1e-4f));
}

void GlRenderer::UseProgram(int program, const Frame& frame, DrawState* state) {
    MeshProgram& p = programs_[std::size_t(program)];
    if (state->program != program) {
        p.shader.Use();
        if (!p.frameSet) SetFrameUniforms(frame, p.u);
        p.frameSet = true;
        state->program = program;
        state->material = nullptr;  // each program keeps its own colour
        if (state->coverage) {
            if (Pictured(program))
                glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            else
                glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        }
    }
    if (Pictured(program) && p.alphaCut != state->alphaCut)
        glUniform1f(p.u.alphaCut, p.alphaCut = state->alphaCut);
}

void GlRenderer::UseMaterial(const Material& material, float opacity, const Uniforms& u) {
    const glm::vec4 color(glm::vec3(material.color), material.color.a * opacity);
    glUniform4fv(u.color, 1, &color[0]);
    if (material.texture.empty()) return;  // the plain program samples nothing
    unsigned texture = textures_.White();
    if (std::shared_ptr<Sprite> sprite = Assets::FindSprite(material.texture))
        texture = textures_.SurfaceOf(sprite);
    else if (missingTextures_.insert(material.texture).second)
        Log::Warning("Material " + material.name + " names the sprite " + material.texture +
                     ", which is not in the sprite library; drawn in its colour only");
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlRenderer::DrawItems(std::span<const DrawItem> items, const Frame& frame, DrawState* state) {
    for (const DrawItem& item : items) {
        const RenderList::Entry& e = *item.entry;
        UseProgram(item.program, frame, state);
        const Uniforms& u = programs_[std::size_t(item.program)].u;
        if (e.material != state->material || item.opacity != state->opacity) {
            state->material = e.material;
            state->opacity = item.opacity;
            UseMaterial(*e.material, item.opacity, u);
        }
        if (item.mesh != state->mesh)
            glBindVertexArray(meshes_[std::size_t(state->mesh = item.mesh)].vao);
        if (e.mirrored != state->mirrored)
            glFrontFace((state->mirrored = e.mirrored) ? GL_CCW : GL_CW);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &e.model[0][0]);
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, &e.normal[0][0]);
        glDrawElements(GL_TRIANGLES, meshes_[std::size_t(item.mesh)].indexCount, GL_UNSIGNED_INT,
                       nullptr);
    }
}

// ---- screenshots

bool GlRenderer::Capture(int width, int height, std::vector<std::uint8_t>* rgba,
                         std::string* error) {
    if (!ready_) {
        *error = "the renderer is not running";
        return false;
    }
    GLint largest = 0, maxSamples = 0, dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    const int limit = std::min({int(largest), int(dims[0]), int(dims[1])});
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        *error = "cannot capture " + std::to_string(width) + "x" + std::to_string(height) +
                 ": offscreen pictures are 1 to " + std::to_string(limit) + " pixels a side here";
        return false;
    }
    int samples = std::min(AntiAliasing::Samples(antiAliasing_), int(maxSamples));
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    while (samples > 1 && pixels * std::size_t(samples) * 8 > kLargestCaptureBytes)
        samples /= 2;
    if (samples > 1 && CaptureInto(width, height, samples, rgba, error)) return true;
    return CaptureInto(width, height, 0, rgba, error);
}

bool GlRenderer::CaptureInto(int width, int height, int samples, std::vector<std::uint8_t>* rgba,
                             std::string* error) {
    GLint previousDraw = 0, previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    while (glGetError() != GL_NO_ERROR) {
    }
    // The frame is drawn into `draw` (multisampled when samples > 1) and resolved into `plain`.
    GLuint fbos[2] = {0, 0}, buffers[3] = {0, 0, 0};
    glGenFramebuffers(2, fbos);
    glGenRenderbuffers(3, buffers);
    const GLuint plain = fbos[0];
    const GLuint draw = samples > 1 ? fbos[1] : plain;
    glBindFramebuffer(GL_FRAMEBUFFER, plain);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindFramebuffer(GL_FRAMEBUFFER, draw);
    if (samples > 1) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  buffers[1]);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[2]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0,
                                     GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              buffers[2]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        DrawScene(width, height);
        if (samples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, draw);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plain);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, plain);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        rgba->resize(std::size_t(width) * std::size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    }
    const GLenum failure = glGetError();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, buffers);
    if (!complete || failure != GL_NO_ERROR) {
        *error =
            "cannot draw a " + std::to_string(width) + "x" + std::to_string(height) +
            " picture offscreen" +
            (failure == GL_OUT_OF_MEMORY ? std::string(" (out of GPU memory)") : std::string());
        return false;
    }
    // GL reads bottom row first; the picture is wanted top row first, and opaque like the screen.
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba->begin() + std::ptrdiff_t(std::size_t(y) * row),
                         rgba->begin() + std::ptrdiff_t(std::size_t(y + 1) * row),
                         rgba->begin() + std::ptrdiff_t(std::size_t(height - 1 - y) * row));
    for (std::size_t i = 3; i < rgba->size(); i += 4)
        (*rgba)[i] = 255;
    return true;
}

}  // namespace bh
