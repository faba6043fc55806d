#pragma once
// Internal to the renderer: GlRenderer::Impl, what its files share. GlRenderer.cpp draws the
// frame (the world, then the UI) and holds the public calls; the rest is split by concern:
//   GlRenderer_shaders.cpp   the GLSL of every program
//   GlRenderer_programs.cpp  the programs and the buffers they read, made once; readying them
//   GlRenderer_world.cpp     the world pass: meshes (instanced, opaque then translucent), particles
//   GlRenderer_layer.cpp     the cached layer of the world: its target and the copies in and out
//   GlRenderer_ui.cpp        the UI pass: quads and text in batches, clipped by the scissor
// Nothing outside those files includes this.
#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GlApi.h"
#include "platform/GlProgram.h"
#include "platform/GlRenderer.h"
#include "platform/GlyphAtlas.h"
#include "platform/PictureCache.h"
#include "platform/PrimitiveMeshes.h"
#include "platform/TextLayout.h"
#include "platform/WorldCache.h"

namespace platform {

// The GLSL sources (GlRenderer_shaders.cpp), in the common subset of GLSL 3.30 core and GLSL
// ES 3.00.
namespace shaders {
// A shader's source after GlProgram's header: the variant's `defines`, the prelude every
// shader shares (the world's camera, light and fog; the UI's projection), then `body`.
std::string Source(const char* body, const char* defines = "");
// The variant of the mesh programs for round meshes, lit per pixel (else per vertex).
extern const char* const kLitPerPixel;
extern const char* const kMeshVertex;
extern const char* const kWorldFragment;  // meshes and particles
extern const char* const kParticleVertex;
extern const char* const kUiPictureVertex;
extern const char* const kUiPlainVertex;
extern const char* const kUiRoundedVertex;
extern const char* const kUiPictureFragment;
extern const char* const kUiPlainFragment;
extern const char* const kUiRoundedFragment;
}  // namespace shaders

// Vertex and instance records, as the programs' attributes read them.

struct MeshInstance {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
    glm::vec4 color;
};
static_assert(sizeof(MeshInstance) == 29 * sizeof(float), "instances are packed floats");

struct ParticleInstance {
    glm::vec3 centre;
    float size;
    glm::vec4 color;
};
static_assert(sizeof(ParticleInstance) == 8 * sizeof(float), "instances are packed floats");

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;  // premultiplied
    glm::vec2 local;  // from the rectangle's centre, before rotation
    glm::vec3 shape;  // half width, half height, corner radius
};
static_assert(sizeof(UiVertex) == 13 * sizeof(float), "vertices are packed floats");

// Where a primitive lies in the shared buffers: its first vertex, first index and index count.
struct MeshRange {
    GLint baseVertex = 0;
    GLsizei firstIndex = 0;
    GLsizei indexCount = 0;
};

// A run of instances of one mesh drawn with one call.
struct MeshGroup {
    int mesh;
    int detail;     // MeshDetail
    bool mirrored;  // negative determinant: the winding flips
    size_t first;
    size_t count;
};

// Consecutive UI vertices with one texture (0: plain colour, `rounded` when a quad of it has
// rounded corners) and one scissor box (x, y, width, height in framebuffer pixels; `clipped`
// false: no scissor).
struct UiBatch {
    GLuint texture;
    bool coverage;  // the texture is a glyph page (GlTexture::Format::Coverage)
    bool rounded;
    size_t first;
    size_t count;
    bool clipped;
    glm::ivec4 scissor;
};

inline glm::vec4 ToVec4(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }
inline glm::vec4 Premultiplied(const engine::Color& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// Attribute `location` reads `size` floats at `offset` in the bound array buffer, per vertex or
// per instance.
void SetFloatAttribute(GLuint location, GLint size, GLsizei stride, size_t offset, bool perInstance);
// Uploads `bytes` into `buffer`, growing it (never shrinking) as needed.
void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes);

// A program built at its first use, not with the renderer: many scenes draw no particles or
// no rounded UI quad for a long while (the title screen none), and every program built costs
// the driver memory, and llvmpipe a compile at its first draw. Building it from the kept
// binary and that compile take a few milliseconds of the frame that first draws it. One that
// does not build is said once and its draws are left out.
class LazyProgram {
public:
    LazyProgram(const char* name, std::string vertex, std::string fragment)
        : name_(name), vertex_(std::move(vertex)), fragment_(std::move(fragment)) {}
    // The program, built now if it was not; nullptr when it does not build.
    const GlProgram* Get(GlslDialect dialect);

private:
    const char* name_;
    std::string vertex_, fragment_;
    GlProgram program_;
    bool tried_ = false, ok_ = false;
};

struct GlRenderer::Impl {
    FontLibrary* fonts = nullptr;
    GlslDialect dialect = GlslDialect::Core330;

    // Programs and buffers (GlRenderer_programs.cpp) ------------------------------------------
    // Indexed [flat]: round meshes (lit per pixel) or flat-faced ones (lit per vertex). One program draws a mesh in the fog and one
    // out of its reach alike (there its factor is exactly 1): a program apart for those would
    // save their pixels the distance but cost another compile at the first draw.
    GlProgram meshPrograms[2];
    GlProgram uiPictureProgram, uiPlainProgram;
    LazyProgram particleProgram{"particle", shaders::Source(shaders::kParticleVertex), shaders::Source(shaders::kWorldFragment)};
    LazyProgram uiRoundedProgram{"rounded UI quad", shaders::Source(shaders::kUiRoundedVertex), shaders::Source(shaders::kUiRoundedFragment)};
    GLuint meshVao = 0, meshVertices = 0, meshIndices = 0, meshInstances = 0;
    GLuint particleVao = 0, particleCorners = 0, particleInstances = 0;
    GLuint uiVao = 0, uiVertices = 0;
    size_t meshInstanceCapacity = 0, particleCapacity = 0, uiCapacity = 0;
    std::array<std::array<MeshRange, kMeshDetailCount>, std::size(kAllPrimitiveMeshes)> meshRanges{};  // by mesh, then detail
    size_t programsPrepared = 0;  // PrepareNextProgram's progress

    // Builds the programs (but the lazy ones), the primitive meshes' buffers and the vertex
    // layouts; false with `error` set when a program does not build.
    bool Build(GlslDialect dialect, std::string& error);
    // Readies the next program for its first draw (GlRenderer::PrepareNextProgram).
    bool PrepareNextProgram();

    // The world pass (GlRenderer_world.cpp) ----------------------------------------------------
    // The camera's matrices as the pass uses them.
    struct WorldView {
        const engine::CameraSetup& camera;
        glm::mat4 viewProjection;
        // The camera keeps the orientation of the world (a left-handed world), so faces towards
        // it wind clockwise on screen.
        bool flippedWinding;
    };
    using LayerStep = WorldCachePlanner::Step;

    // Kept from frame to frame to reuse their memory; each frame sets them anew.
    std::vector<MeshInstance> instances;  // this frame's, in drawing order
    // Their groups: [0, layerGroups) drawn into the cached layer (when it is drawn anew),
    // [layerGroups, opaqueGroups) opaque and live, [opaqueGroups, end) translucent.
    std::vector<MeshGroup> groups;
    size_t layerGroups = 0, opaqueGroups = 0;
    std::vector<MeshGroup> liveGroups;  // the opaque groups drawn live, while they are sorted out
    std::vector<size_t> liveOpaque;     // their meshes' indices
    // The opaque meshes' indices by mesh, detail and winding (mirrored: 1); the translucent ones'.
    using ByWinding = std::array<std::vector<size_t>, 2>;
    std::array<std::array<ByWinding, kMeshDetailCount>, std::size(kAllPrimitiveMeshes)> opaque;
    std::vector<size_t> translucent;
    std::vector<int> details;       // per mesh of the list
    std::vector<float> distance2;   // per mesh of the list: squared distance from the camera
    std::vector<ParticleInstance> particles;
    const GlProgram* usedMeshProgram = nullptr;  // the one in use while meshes are drawn

    // Clears the window (or restores the cached layer into it) and draws the world.
    void DrawWorld(const engine::DrawList& list, RenderStats& stats);
    // Its steps, in the order of the frame.
    LayerStep PlanLayer(const engine::DrawList& list);
    void SortMeshes(const engine::DrawList& list, const engine::CameraSetup& camera);
    void GroupMeshes(const engine::DrawList& list, LayerStep step);
    void ClearOrRestore(const engine::CameraSetup& camera, LayerStep step);
    void BeginMeshes(const WorldView& view);
    void DrawLayer(const WorldView& view, RenderStats& stats);
    void DrawLiveMeshes(const WorldView& view, RenderStats& stats);
    void DrawMeshGroups(size_t begin, size_t end, bool flippedWinding, RenderStats& stats);
    void DrawParticles(const engine::DrawList& list, const glm::mat4& viewProjection, RenderStats& stats);
    void SetFog(const GlProgram& program, const engine::CameraSetup& camera);

    // The cached layer of the world (GlRenderer_layer.cpp; see WorldCache.h) -------------------
    // A copy of the window's colour and depth once the layer's meshes are drawn there, in a
    // target of the window's formats, so that the copies both ways are exact. Made when the
    // world first stands still.
    struct CacheTarget {
        GLuint framebuffer = 0, color = 0, depth = 0;
        glm::ivec2 size{0};
    };
    bool worldCacheOn = true;      // false: the reference mode, every mesh drawn every frame
    bool worldCacheUnusable = false;  // the window's formats could not be matched
    WorldCachePlanner worldCache;
    CacheTarget cacheTarget;

    bool MakeCacheTarget(glm::ivec2 size);
    void DestroyCacheTarget();
    // Copies colour and depth between the window (0) and the target. Rows go in reverse
    // order, and back again: Mesa keeps the window's rows top first and a texture's bottom
    // first, so there a mirrored copy is a plain memory copy where a straight one is a shader
    // pass.
    void CopyLayer(GLuint fromFramebuffer, GLuint toFramebuffer);

    // The UI pass (GlRenderer_ui.cpp) ----------------------------------------------------------
    PictureCache pictures;
    GlyphAtlas glyphs;
    // Kept from frame to frame to reuse their memory.
    std::vector<UiVertex> uiVertexData;
    std::vector<UiBatch> uiBatches;
    TextLayout textLayout;
    // The clip of the UI item being added, as a scissor box.
    bool uiClipped = false;
    glm::ivec4 uiScissor{0};

    void DrawUi(const engine::DrawList& list, RenderStats& stats);
    void AddUiQuad(GLuint texture, bool coverage, const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                   const std::array<glm::vec2, 4>& locals, glm::vec4 color, glm::vec3 shape);
    void AddQuad(const engine::UiQuad& quad, RenderStats& stats);
    void AddText(const engine::UiText& text, RenderStats& stats);

    ~Impl();
};

}  // namespace platform
