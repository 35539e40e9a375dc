#pragma once
// The window's renderer (OpenGL 3.3 core): every live camera by depth into its viewport (lit,
// fogged meshes; those whose bounding sphere is off the view skipped; opaque ones batched by
// program, material and mesh and nearest first within a batch, so hidden pixels are rejected
// before shading; then see-through ones back to front), then the canvases, then the screen faders.
// Capture draws the same frame offscreen, multisampled, and reads it back for screenshots.
//
// Use: after the window has made its GL 3.3 core context current, Init once; RenderFrame each
// frame into the window's framebuffer (then swap); Capture whenever a screenshot is wanted;
// Shutdown before the context goes away.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "../render/mesh_renderer.h"
#include "anti_aliasing.h"
#include "gl_shader.h"
#include "mesh_builder.h"
#include "render_list.h"
#include "texture_cache.h"
#include "ui_renderer.h"

namespace bh {

class Camera;
class Light;
struct Material;

class GlRenderer {
  public:
    GlRenderer() = default;
    ~GlRenderer() = default;  // GL objects go with Shutdown, while the context is still current
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL 3.3 core context; false with a reason (old GL, shader or font trouble).
    bool Init(std::string* error);
    // What the current context's driver calls itself ("" without a context).
    static std::string DriverName();
    // How edges are smoothed (the window's context has the samples this mode needs); screenshots
    // use the same mode, so they show what the player sees.
    void SetAntiAliasing(AntiAliasing::Mode mode);
    // Draws the loaded scenes into the bound framebuffer of this size in pixels.
    void RenderFrame(int drawableWidth, int drawableHeight);
    // Draws the frame offscreen at this size and reads it back as RGBA rows, top row first.
    bool Capture(int width, int height, std::vector<std::uint8_t>* rgbaTopDown, std::string* error);
    void Shutdown();

  private:
    struct GpuMesh {
        std::uint32_t vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    // The small ones light gloss and fog at the corners (round shapes drawn coarser).
    enum Program { kPlain = 0, kPicture = 1, kSmallPlain = 2, kSmallPicture = 3, kPrograms = 4 };
    static constexpr int kShapes = RenderList::kShapes;
    struct DrawItem {
        const RenderList::Entry* entry;  // the renderer, its matrices and material
        float opacity;                   // the renderer's own, times the material's
        float distance;                  // from the camera, for the order of drawing
        int mesh;                        // shape * MeshBuilder::kDetailLevels + level
        int program;                     // kPlain or kSmallPlain for a material without a picture
    };
    struct Uniforms {
        int viewProjection = -1, model = -1, normalMatrix = -1, color = -1, texture = -1;
        int lightDirection = -1, lightColor = -1, ambient = -1, eye = -1, fogColor = -1, fog = -1;
        int alphaCut = -1;
    };
    struct MeshProgram {
        GlShader shader;
        Uniforms u;
        bool frameSet = false;   // this camera's uniforms are in
        float alphaCut = -1.0f;  // the cut last uploaded
    };
    struct DrawState {  // what is bound, so nothing is set twice in a row
        int program = -1;
        const Material* material = nullptr;
        float opacity = 1.0f;  // with the material's colour last uploaded
        int mesh = -1;
        bool mirrored = false;
        float alphaCut = 0.0f;
        bool coverage = false;  // pictured opaque ones smooth their cut edges by sample
    };
    struct CameraEntry {
        Camera* camera;
        int order;  // scene order, to keep equal depths stable
    };
    struct Frame {  // one camera's view of the world
        glm::mat4 viewProjection;
        glm::vec3 eye;
        glm::vec3 forward;
        glm::vec4 fogColor;
        float farClip;
        float nearClip;
        float pixelsPerUnit;  // on screen, of something one unit across at one unit away
        std::array<glm::vec4, 6> planes;  // the view's sides, pointing in
        const Light* light;               // the scene's sun, nullptr for the default one
    };

    struct EdgeFilter {  // the world drawn into a picture, then smoothed onto the target
        GlShader shader;
        int sceneUniform = -1;
        unsigned vao = 0, fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };

    bool BuildShaders(std::string* error);
    bool BuildEdgeFilter(std::string* error);
    bool PrepareEdgeTarget(int width, int height);
    void FilterEdges(unsigned target, int width, int height);
    void DrawCameras(int width, int height);
    bool CaptureInto(int width, int height, int samples, std::vector<std::uint8_t>* rgba,
                     std::string* error);
    void UploadMeshes();
    void DrawScene(int width, int height);
    void DrawCamera(const Camera& camera, int width, int height);
    void CollectItems(const Frame& frame);
    int DetailLevel(MeshShape shape, float radius, float along, const Frame& frame) const;
    void SetFrameUniforms(const Frame& frame, const Uniforms& u);
    void DrawItems(std::span<const DrawItem> items, const Frame& frame, DrawState* state);
    void DrawOnTop(const Frame& frame, DrawState* state);
    void UseProgram(int program, const Frame& frame, DrawState* state);
    void UseMaterial(const Material& material, float opacity, const Uniforms& u);
    void CollectCameras();

    bool ready_ = false;
    bool multisampled_ = false;  // the target being drawn has several samples a pixel
    AntiAliasing::Mode antiAliasing_ = AntiAliasing::k4x;
    EdgeFilter edges_;
    bool fullDetail_ = false;  // BABYHOUSE_DETAIL=full: finest meshes and lighting everywhere
    std::array<MeshProgram, kPrograms> programs_{};
    std::array<GpuMesh, kShapes * MeshBuilder::kDetailLevels> meshes_{};
    TextureCache textures_;
    UiRenderer ui_;
    RenderList renderers_;
    std::vector<CameraEntry> cameras_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> transparent_;
    std::vector<DrawItem> onTop_;
    std::set<std::string> missingTextures_;  // warned about once
};

}  // namespace bh
