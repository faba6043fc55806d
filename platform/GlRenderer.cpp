#include "platform/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/GlApi.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/FontFace.h"
#include "platform/FontLibrary.h"
#include "platform/GlProgram.h"
#include "platform/GlTexture.h"
#include "platform/GlyphAtlas.h"
#include "platform/PictureCache.h"
#include "platform/PrimitiveMeshes.h"
#include "platform/TextLayout.h"
#include "platform/WorldCache.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

// Shaders ------------------------------------------------------------------------------
// Written in the common subset of GLSL 3.30 core and GLSL ES 3.00; GlProgram adds the header.

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Linear fog by the distance from the camera; shared by the mesh and the particle shaders.
const char* kFog = R"(
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
vec3 ApplyFog(vec3 color, vec3 world) {
    if (uFog == 0) return color;
    float d = length(world - uCameraPosition);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
    return mix(uFogColor, color, f);
}
)";


const char* kMeshFragment = R"(
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = vColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor);
    oColor = vec4(ApplyFog(lit, vWorld), vColor.a);
}
)";

// Meshes whose faces are flat (box, plane, quad: every vertex of a face has the face's normal)
// are lit once per vertex, which comes to the same as per pixel there, and their pixels only
// fog the result: most of the screen is such faces, and a software rasteriser pays for every
// pixel's arithmetic.
const char* kFlatMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vColor = vec4(aColor.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor), aColor.a);
    gl_Position = uViewProjection * world;
}
)";

const char* kFlatMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec3 world = aCentre + (aCorner.x * uRight + aCorner.y * uUp) * aSize;
    vWorld = world;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec3 vWorld;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a);
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// A UI quad's colour is the same at its four corners, so the programs below take it
// unblended from one vertex ("flat"): the same value, without interpolating four components
// at every pixel. The programs pass on only what their fragments read (a software rasteriser
// sets up and interpolates every output for every triangle and pixel).
const char* kUiPictureVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kUiPlainVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Colours are premultiplied. Pictures and glyphs are sampled and tinted (a glyph page holds
// coverage in red, read as premultiplied white: `uCoverage`); plain colour
// rectangles have programs of their own that sample nothing (sampling is most of the cost
// of a pixel on a software rasteriser, and a full-screen dimmer is all pixels): square ones
// only fill, rounded ones cut their corners.
const char* kUiPictureFragment = R"(
uniform sampler2D uTexture;
uniform bool uCoverage;
in vec2 vUv;
flat in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    oColor = (uCoverage ? t.rrrr : t) * vColor;
}
)";

// A corner radius > 0 cuts the rectangle to a rounded one with a one-pixel soft edge (a
// signed distance to the rounded box, in pixels).
const char* kUiPlainFragment = R"(
flat in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

const char* kUiRoundedFragment = R"(
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (vShape.z > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c *= clamp(0.5 - d, 0.0, 1.0);
    }
    oColor = c;
}
)";

// Vertex and instance records ----------------------------------------------------------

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

// Objects smaller than this on screen (bounding radius, pixels) use the coarse meshes, and
// below the second the tiny ones.
constexpr float kCoarseBelowPixels = 24.0f;
constexpr float kTinyBelowPixels = 5.0f;

int DetailFor(float screenRadius) {
    if (screenRadius < kTinyBelowPixels) return int(MeshDetail::Tiny);
    return screenRadius < kCoarseBelowPixels ? int(MeshDetail::Coarse) : int(MeshDetail::Fine);
}

// The radius in pixels of the object's bounding sphere on screen; large when the camera is
// inside it.
float ScreenRadius(const engine::MeshDraw& m, const engine::CameraSetup& camera, float screenHeight) {
    float scale = std::max({glm::length(glm::vec3(m.model[0])), glm::length(glm::vec3(m.model[1])), glm::length(glm::vec3(m.model[2]))});
    float radius = BoundingRadius(m.mesh) * scale;
    float pixelsPerUnit = camera.projection[1][1] * 0.5f * screenHeight;  // at depth 1 (perspective) or anywhere (orthographic)
    if (camera.projection[3][3] == 1.0f) return radius * pixelsPerUnit;
    float distance = glm::length(glm::vec3(m.model[3]) - camera.position);
    return distance <= radius ? 1e9f : radius * pixelsPerUnit / distance;
}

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

// Every face flat: each vertex has its face's normal.
bool IsFlat(engine::PrimitiveMesh mesh) {
    return mesh == engine::PrimitiveMesh::Box || mesh == engine::PrimitiveMesh::Plane || mesh == engine::PrimitiveMesh::Quad;
}

glm::vec4 ToVec4(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }
glm::vec4 Premultiplied(const engine::Color& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// The normal matrix as the cofactor matrix of the model's linear part (the inverse transpose
// up to a positive factor), which stays defined when a scale is zero. Normals are
// normalised in the shader.
void NormalMatrix(const glm::mat4& model, MeshInstance& out) {
    glm::vec3 c0(model[0]), c1(model[1]), c2(model[2]);
    float det = glm::dot(c0, glm::cross(c1, c2));
    float sign = det < 0 ? -1.0f : 1.0f;
    out.normal0 = glm::cross(c1, c2) * sign;
    out.normal1 = glm::cross(c2, c0) * sign;
    out.normal2 = glm::cross(c0, c1) * sign;
}

void SetFloatAttribute(GLuint location, GLint size, GLsizei stride, size_t offset, bool perInstance) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

// Uploads `bytes` into `buffer`, growing it (never shrinking) as needed.
void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

}  // namespace

// -------------------------------------------------------------------------------------

// A program built at its first use, not with the renderer: many scenes draw no particles or
// no rounded UI quad for a long while (the title screen none), and every program built costs
// the driver memory, and llvmpipe a compile at its first draw. Building it from the kept
// binary and that compile take a few milliseconds of the frame that first draws it. One that
// does not build is said once and its draws are left out.
class LazyProgram {
public:
    LazyProgram(const char* name, const char* vertex, std::string fragment) : name_(name), vertex_(vertex), fragment_(std::move(fragment)) {}
    // The program, built now if it was not; nullptr when it does not build.
    const GlProgram* Get(GlslDialect dialect) {
        if (!tried_) {
            tried_ = true;
            std::string error;
            ok_ = program_.Build(dialect, vertex_, fragment_.c_str(), error);
            if (!ok_) engine::Debug::LogErrorFormat("render: the {} program does not build, so those are not drawn: {}", name_, error);
        }
        return ok_ ? &program_ : nullptr;
    }

private:
    const char* name_;
    const char* vertex_;
    std::string fragment_;
    GlProgram program_;
    bool tried_ = false, ok_ = false;
};

struct GlRenderer::Impl {
    FontLibrary* fonts = nullptr;
    GlslDialect dialect = GlslDialect::Core330;
    // Indexed [flat]: round or flat-faced meshes. One program draws a mesh in the fog and one
    // out of its reach alike (there its factor is exactly 1): a program apart for those would
    // save their pixels the distance but cost another compile at the first draw.
    GlProgram meshPrograms[2];
    GlProgram uiPictureProgram, uiPlainProgram;
    LazyProgram particleProgram{"particle", kParticleVertex, std::string(kFog) + kParticleFragment};
    LazyProgram uiRoundedProgram{"rounded UI quad", kUiVertex, kUiRoundedFragment};
    GLuint meshVao = 0, meshVertices = 0, meshIndices = 0, meshInstances = 0;
    GLuint particleVao = 0, particleCorners = 0, particleInstances = 0;
    GLuint uiVao = 0, uiVertices = 0;
    size_t meshInstanceCapacity = 0, particleCapacity = 0, uiCapacity = 0;
    std::array<std::array<MeshRange, kMeshDetailCount>, std::size(kAllPrimitiveMeshes)> meshRanges{};  // by mesh, then detail
    PictureCache pictures;
    GlyphAtlas glyphs;

    const GlProgram* usedMeshProgram = nullptr;  // the one in use while meshes are drawn
    size_t programsPrepared = 0;  // PrepareNextProgram's progress

    // Per-frame scratch, kept to reuse its memory.
    std::vector<MeshInstance> instances;
    std::vector<MeshGroup> groups;
    std::vector<MeshGroup> liveGroups;  // the opaque groups drawn live, while they are sorted out
    std::vector<size_t> liveOpaque;     // their meshes' indices
    std::vector<int> details;       // per mesh of the list
    std::vector<float> distance2;   // per mesh of the list: squared distance from the camera
    std::vector<ParticleInstance> particles;
    std::vector<UiVertex> uiVertexData;
    std::vector<UiBatch> uiBatches;
    // The clip of the UI item being added, as a scissor box.
    bool uiClipped = false;
    glm::ivec4 uiScissor{0};

    // The cached layer of the world (see WorldCache.h): a copy of the window's colour and
    // depth once the layer's meshes are drawn there, in a target of the window's formats, so
    // that the copies both ways are exact. Made when the world first stands still.
    struct CacheTarget {
        GLuint framebuffer = 0, color = 0, depth = 0;
        glm::ivec2 size{0};
    };
    bool worldCacheOn = true;      // false: the reference mode, every mesh drawn every frame
    bool worldCacheUnusable = false;  // the window's formats could not be matched
    WorldCachePlanner worldCache;
    CacheTarget cacheTarget;

    ~Impl() {
        DestroyCacheTarget();
        GLuint buffers[] = {meshVertices, meshIndices, meshInstances, particleCorners, particleInstances, uiVertices};
        glDeleteBuffers(GLsizei(std::size(buffers)), buffers);
        GLuint arrays[] = {meshVao, particleVao, uiVao};
        glDeleteVertexArrays(GLsizei(std::size(arrays)), arrays);
    }

    bool Build(GlslDialect dialect, std::string& error);
    void SetFog(const GlProgram& program, const engine::CameraSetup& camera);
    // Clears the window (or restores the cached layer into it) and draws the world.
    void DrawWorld(const engine::DrawList& list, RenderStats& stats);
    bool MakeCacheTarget(glm::ivec2 size);
    void DestroyCacheTarget();
    // Copies colour and depth between the window (0) and the target. Rows go in reverse
    // order, and back again: Mesa keeps the window's rows top first and a texture's bottom
    // first, so there a mirrored copy is a plain memory copy where a straight one is a shader
    // pass.
    void CopyLayer(GLuint fromFramebuffer, GLuint toFramebuffer);
    // `flippedWinding`: the camera keeps the orientation of the world (a left-handed world),
    // so faces towards it wind clockwise on screen.
    void DrawMeshGroups(const std::vector<MeshGroup>& groups, size_t begin, size_t end, bool flippedWinding, RenderStats& stats);
    void DrawParticles(const engine::DrawList& list, const glm::mat4& viewProjection, RenderStats& stats);
    void DrawUi(const engine::DrawList& list, RenderStats& stats);
    void AddUiQuad(GLuint texture, bool coverage, const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                   const std::array<glm::vec2, 4>& locals, glm::vec4 color, glm::vec3 shape);
    void AddQuad(const engine::UiQuad& quad, RenderStats& stats);
    void AddText(const engine::UiText& text, RenderStats& stats);
};

bool GlRenderer::Impl::Build(GlslDialect glsl, std::string& error) {
    dialect = glsl;
    for (int flat = 0; flat < 2; ++flat) {
        std::string fragment = std::string(kFog) + (flat ? kFlatMeshFragment : kMeshFragment);
        if (!meshPrograms[flat].Build(dialect, flat ? kFlatMeshVertex : kMeshVertex, fragment.c_str(), error)) return false;
    }
    if (!uiPictureProgram.Build(dialect, kUiPictureVertex, kUiPictureFragment, error)) return false;
    if (!uiPlainProgram.Build(dialect, kUiPlainVertex, kUiPlainFragment, error)) return false;

    // Meshes: every primitive in one indexed vertex buffer; instances in a second one.
    std::vector<MeshVertex> all;
    std::vector<std::uint16_t> indices;
    for (size_t i = 0; i < std::size(kAllPrimitiveMeshes); ++i) {
        for (MeshDetail detail : {MeshDetail::Fine, MeshDetail::Coarse, MeshDetail::Tiny}) {
            IndexedMesh mesh = IndexTriangles(BuildPrimitiveMesh(kAllPrimitiveMeshes[i], detail));
            meshRanges[i][size_t(detail)] = {GLint(all.size()), GLsizei(indices.size()), GLsizei(mesh.indices.size())};
            all.insert(all.end(), mesh.vertices.begin(), mesh.vertices.end());
            indices.insert(indices.end(), mesh.indices.begin(), mesh.indices.end());
        }
    }
    glGenVertexArrays(1, &meshVao);
    glBindVertexArray(meshVao);
    glGenBuffers(1, &meshIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)), indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &meshVertices);
    glBindBuffer(GL_ARRAY_BUFFER, meshVertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(MeshVertex)), all.data(), GL_STATIC_DRAW);
    SetFloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
    SetFloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
    glGenBuffers(1, &meshInstances);

    // Particles: one square, corners at +-0.5, drawn as a strip per instance.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &particleCorners);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    SetFloatAttribute(0, 2, 2 * sizeof(float), 0, false);
    glGenBuffers(1, &particleInstances);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    SetFloatAttribute(1, 3, sizeof(ParticleInstance), offsetof(ParticleInstance, centre), true);
    SetFloatAttribute(2, 1, sizeof(ParticleInstance), offsetof(ParticleInstance, size), true);
    SetFloatAttribute(3, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color), true);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVertices);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
    SetFloatAttribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position), false);
    SetFloatAttribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv), false);
    SetFloatAttribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color), false);
    SetFloatAttribute(3, 2, sizeof(UiVertex), offsetof(UiVertex, local), false);
    SetFloatAttribute(4, 3, sizeof(UiVertex), offsetof(UiVertex, shape), false);
    glBindVertexArray(0);

    return true;
}

void GlRenderer::Impl::SetFog(const GlProgram& program, const engine::CameraSetup& camera) {
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
    glUniform1i(program.Uniform("uFog"), camera.fog ? 1 : 0);
    glUniform3f(program.Uniform("uFogColor"), camera.fogColor.r, camera.fogColor.g, camera.fogColor.b);
    glUniform2f(program.Uniform("uFogRange"), camera.fogStart, camera.fogEnd);
}

namespace {

bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

bool HasGlExtension(const char* name) {
#ifdef __EMSCRIPTEN__
    (void)name;
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

// The window's attachment format, as bits per component (0 when it has none).
GLint WindowBits(GLenum attachment, GLenum component) {
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE) return 0;
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, component, &bits);
    return bits;
}

}  // namespace

bool GlRenderer::Impl::MakeCacheTarget(glm::ivec2 size) {
    if (cacheTarget.framebuffer && cacheTarget.size == size) return true;
    DestroyCacheTarget();
    while (glGetError() != GL_NO_ERROR) {
    }
    // The formats of the window's own buffers: a blit copies depth only between equal formats,
    // and colour of the same bits a component comes back from the copy unchanged.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    constexpr GLenum kBackLeft = 0x0402;  // GL_BACK_LEFT, the desktop's name of the back buffer
    const GLenum colorAttachment = IsDesktopGl() ? kBackLeft : GL_BACK;
    GLint red = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    GLint green = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    GLint blue = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
    GLint alpha = WindowBits(colorAttachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    GLint depthBits = WindowBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    GLint stencilBits = WindowBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    GLint depthType = GL_NONE;
    if (depthBits) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &depthType);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    struct Format {
        GLint internal;
        GLenum format, type;
        bool immutable = false;  // made with glTexStorage2D
    };
    Format color{}, depth{};
    // Eight bits a component in the byte order of most windows' buffers (blue first), which a
    // driver copies back into the window without converting (Mesa: a memcpy, where another
    // order is a shader pass; the copy in, from a window without alpha, is one either way).
    // The window's alpha, if it has one, is never read: blending takes the source's.
    constexpr GLenum kBgra = 0x80E1;  // GL_BGRA, GL_BGRA_EXT in OpenGL ES
    const bool bgra = IsDesktopGl() || HasGlExtension("GL_EXT_texture_format_BGRA8888");
    if (red == 8 && green == 8 && blue == 8)
        color = bgra ? Format{IsDesktopGl() ? GLint(GL_RGBA) : GLint(kBgra), kBgra, GL_UNSIGNED_BYTE}
                     : Format{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true};
    else if (red == 5 && green == 6 && blue == 5 && alpha == 0) color = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
    constexpr GLint kDepthComponent32 = 0x81A7;  // GL_DEPTH_COMPONENT32 (OES_depth32 in OpenGL ES)
    if (stencilBits == 0 && depthBits == 16) depth = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, !IsDesktopGl()};
    else if (stencilBits == 0 && depthBits == 24) depth = {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, !IsDesktopGl()};
    else if (stencilBits == 8 && depthBits == 24) depth = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, !IsDesktopGl()};
    else if (stencilBits == 0 && depthBits == 32 && depthType == GL_FLOAT) depth = {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, !IsDesktopGl()};
    else if (stencilBits == 8 && depthBits == 32 && depthType == GL_FLOAT)
        depth = {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, !IsDesktopGl()};
    else if (stencilBits == 0 && depthBits == 32) depth = {kDepthComponent32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, !IsDesktopGl()};
    // A multisampled window would be resolved on the way out and refuse the way back.
    bool matched = color.internal && depth.internal && samples == 0;
    if (matched) {
        auto makeTexture = [&](const Format& f) {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // OpenGL ES takes sized depth formats only as immutable storage.
            if (f.immutable) glTexStorage2D(GL_TEXTURE_2D, 1, GLenum(f.internal), size.x, size.y);
            else glTexImage2D(GL_TEXTURE_2D, 0, f.internal, size.x, size.y, 0, f.format, f.type, nullptr);
            return texture;
        };
        cacheTarget.color = makeTexture(color);
        cacheTarget.depth = makeTexture(depth);
        glBindTexture(GL_TEXTURE_2D, 0);
        cacheTarget.size = size;
        glGenFramebuffers(1, &cacheTarget.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, cacheTarget.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cacheTarget.color, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, cacheTarget.depth, 0);
        matched = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A trial copy of the window, which the frame then draws anew: the driver is the
        // judge of whether the formats match.
        if (matched) CopyLayer(0, cacheTarget.framebuffer);
        matched = matched && glGetError() == GL_NO_ERROR;
    }
    if (!matched) {
        DestroyCacheTarget();
        worldCacheUnusable = true;
    }
    return matched;
}

void GlRenderer::Impl::DestroyCacheTarget() {
    if (cacheTarget.framebuffer) glDeleteFramebuffers(1, &cacheTarget.framebuffer);
    GLuint textures[] = {cacheTarget.color, cacheTarget.depth};
    if (cacheTarget.color || cacheTarget.depth) glDeleteTextures(2, textures);
    cacheTarget = {};
}

void GlRenderer::Impl::CopyLayer(GLuint fromFramebuffer, GLuint toFramebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fromFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toFramebuffer);
    const glm::ivec2 s = cacheTarget.size;
    glBlitFramebuffer(0, 0, s.x, s.y, 0, s.y, s.x, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::DrawWorld(const engine::DrawList& list, RenderStats& stats) {
    const engine::CameraSetup& camera = list.camera;
    glm::mat4 viewProjection = camera.projection * camera.view;
    // A right-handed view and projection (OpenGL's) reverse orientation on the way to the
    // screen and front faces wind counter-clockwise there; a left-handed pair keeps it.
    const bool flipped = glm::determinant(glm::mat3(viewProjection)) > 0;

    using Step = WorldCachePlanner::Step;
    Step step = Step::Live;
    if (worldCacheOn && !worldCacheUnusable) {
        step = worldCache.Plan(list);
        if (step == Step::Build && !MakeCacheTarget({list.screenWidth, list.screenHeight})) {
            worldCache.Abandon();
            step = Step::Live;
        }
    }

    // Opaque instances grouped by mesh, detail and winding, first those drawn into the cached
    // layer (when it is drawn anew), then the live ones; then the translucent ones, farthest
    // first. Each group is sorted whole, cached members and live ones together, and then
    // split, so that each part keeps the order a frame without the layer draws it in (the
    // sort does not keep the order of equal distances, and at an exact depth tie the mesh
    // drawn first shows).
    instances.clear();
    groups.clear();
    std::vector<size_t> translucent;
    // By mesh, detail and winding.
    using ByWinding = std::array<std::vector<size_t>, 2>;
    std::array<std::array<ByWinding, kMeshDetailCount>, std::size(kAllPrimitiveMeshes)> opaque;
    details.resize(list.meshes.size());
    distance2.resize(list.meshes.size());
    for (size_t i = 0; i < list.meshes.size(); ++i) {
        const engine::MeshDraw& m = list.meshes[i];
        if (m.color.a <= 0) continue;
        details[i] = DetailFor(ScreenRadius(m, camera, float(list.screenHeight)));
        glm::vec3 offset = glm::vec3(m.model[3]) - camera.position;
        distance2[i] = glm::dot(offset, offset);
        if (m.color.a < kOpaqueAlpha) translucent.push_back(i);
        else opaque[size_t(m.mesh)][size_t(details[i])][glm::determinant(glm::mat3(m.model)) < 0 ? 1 : 0].push_back(i);
    }
    auto append = [&](size_t index) {
        const engine::MeshDraw& m = list.meshes[index];
        MeshInstance inst;
        inst.model = m.model;
        NormalMatrix(m.model, inst);
        inst.color = ToVec4(m.color);
        instances.push_back(inst);
    };
    liveOpaque.clear();
    for (size_t mesh = 0; mesh < opaque.size(); ++mesh) {
        for (int detail = 0; detail < kMeshDetailCount; ++detail) {
            for (int mirrored = 0; mirrored < 2; ++mirrored) {
                std::vector<size_t>& members = opaque[mesh][size_t(detail)][size_t(mirrored)];
                if (members.empty()) continue;
                // Nearest first, so hidden fragments fail the depth test before shading.
                std::sort(members.begin(), members.end(), [&](size_t a, size_t b) { return distance2[a] < distance2[b]; });
                const MeshGroup group{int(mesh), detail, mirrored == 1, 0, 0};
                size_t liveFirst = liveOpaque.size();
                size_t layerFirst = instances.size();
                for (size_t index : members) {
                    if (step == Step::Live || !worldCache.cached(index)) liveOpaque.push_back(index);
                    else if (step == Step::Build) append(index);
                }
                if (instances.size() > layerFirst) {
                    groups.push_back(group);
                    groups.back().first = layerFirst;
                    groups.back().count = instances.size() - layerFirst;
                }
                if (liveOpaque.size() > liveFirst) {
                    liveGroups.push_back(group);
                    liveGroups.back().first = liveFirst;  // into liveOpaque until appended
                    liveGroups.back().count = liveOpaque.size() - liveFirst;
                }
            }
        }
    }
    const size_t layerGroups = groups.size();
    for (MeshGroup group : liveGroups) {
        size_t first = instances.size();
        for (size_t k = group.first; k < group.first + group.count; ++k) append(liveOpaque[k]);
        group.first = first;
        groups.push_back(group);
    }
    liveGroups.clear();
    size_t opaqueGroups = groups.size();
    std::sort(translucent.begin(), translucent.end(), [&](size_t a, size_t b) { return distance2[a] > distance2[b]; });
    for (size_t index : translucent) {
        const engine::MeshDraw& m = list.meshes[index];
        bool mirrored = glm::determinant(glm::mat3(m.model)) < 0;
        const MeshGroup* last = groups.size() > opaqueGroups ? &groups.back() : nullptr;
        if (last && last->mesh == int(m.mesh) && last->detail == details[index] && last->mirrored == mirrored)
            ++groups.back().count;
        else groups.push_back({int(m.mesh), details[index], mirrored, instances.size(), 1});
        append(index);
    }
    stats.cachedMeshes = step == Step::Live ? 0 : int(worldCache.cachedCount());
    stats.meshes = int(instances.size()) + (step == Step::Use ? stats.cachedMeshes : 0);

    const engine::Color clear = camera.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    if (step == Step::Live) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    else if (step == Step::Use) CopyLayer(cacheTarget.framebuffer, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (!instances.empty()) {
        Stream(meshInstances, meshInstanceCapacity, instances.data(), instances.size() * sizeof(MeshInstance));
        glm::vec3 light = glm::length(camera.lightDirection) > 0 ? glm::normalize(camera.lightDirection) : glm::vec3(0, -1, 0);
        for (const GlProgram& program : meshPrograms) {
            program.Use();
            glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
            glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(light));
            glUniform3f(program.Uniform("uLightColor"), camera.lightColor.r, camera.lightColor.g, camera.lightColor.b);
            glUniform1f(program.Uniform("uAmbient"), std::clamp(camera.ambient, 0.0f, 1.0f));
            SetFog(program, camera);
            usedMeshProgram = &program;
        }
        glBindVertexArray(meshVao);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (step == Step::Build) {
        // The layer's meshes are drawn into the window, which is then copied: its pixels are
        // the window's own, whatever way the driver rasterises into a texture.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawMeshGroups(groups, 0, layerGroups, flipped, stats);
        CopyLayer(0, cacheTarget.framebuffer);
    }
    if (!instances.empty()) {
        DrawMeshGroups(groups, layerGroups, opaqueGroups, flipped, stats);
        glEnable(GL_BLEND);
        // Alpha composes as "over" too, so a window with alpha stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawMeshGroups(groups, opaqueGroups, groups.size(), flipped, stats);
    }
    glDisable(GL_CULL_FACE);
    DrawParticles(list, viewProjection, stats);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void GlRenderer::Impl::DrawMeshGroups(const std::vector<MeshGroup>& all, size_t begin, size_t end, bool flippedWinding, RenderStats& stats) {
    const GLsizei stride = sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, meshInstances);
    for (size_t g = begin; g < end; ++g) {
        const MeshGroup& group = all[g];
        size_t base = group.first * sizeof(MeshInstance);
        for (GLuint column = 0; column < 4; ++column)
            SetFloatAttribute(2 + column, 4, stride, base + offsetof(MeshInstance, model) + column * sizeof(glm::vec4), true);
        SetFloatAttribute(6, 3, stride, base + offsetof(MeshInstance, normal0), true);
        SetFloatAttribute(7, 3, stride, base + offsetof(MeshInstance, normal1), true);
        SetFloatAttribute(8, 3, stride, base + offsetof(MeshInstance, normal2), true);
        SetFloatAttribute(9, 4, stride, base + offsetof(MeshInstance, color), true);
        glFrontFace(group.mirrored != flippedWinding ? GL_CW : GL_CCW);
        const GlProgram* program = &meshPrograms[IsFlat(kAllPrimitiveMeshes[size_t(group.mesh)]) ? 1 : 0];
        if (program != usedMeshProgram) {
            usedMeshProgram = program;
            program->Use();
        }
        const MeshRange& range = meshRanges[size_t(group.mesh)][size_t(group.detail)];
        // Indices are local to each primitive; the attribute offsets move to its first vertex
        // (base-vertex draws are not in OpenGL ES 3.0).
        size_t vertexBase = size_t(range.baseVertex) * sizeof(MeshVertex);
        glBindBuffer(GL_ARRAY_BUFFER, meshVertices);
        SetFloatAttribute(0, 3, sizeof(MeshVertex), vertexBase + offsetof(MeshVertex, position), false);
        SetFloatAttribute(1, 3, sizeof(MeshVertex), vertexBase + offsetof(MeshVertex, normal), false);
        glBindBuffer(GL_ARRAY_BUFFER, meshInstances);
        glDrawElementsInstanced(GL_TRIANGLES, range.indexCount, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(size_t(range.firstIndex) * sizeof(std::uint16_t)), GLsizei(group.count));
        ++stats.drawCalls;
        stats.triangles += range.indexCount / 3 * GLsizei(group.count);
    }
}

void GlRenderer::Impl::DrawParticles(const engine::DrawList& list, const glm::mat4& viewProjection, RenderStats& stats) {
    const engine::CameraSetup& camera = list.camera;
    particles.clear();
    for (const engine::ParticleDraw& p : list.particles)
        if (p.color.a > 0 && p.size > 0) particles.push_back({p.position, p.size, ToVec4(p.color)});
    if (particles.empty()) return;
    const GlProgram* program = particleProgram.Get(dialect);
    if (!program) return;
    std::sort(particles.begin(), particles.end(), [&](const ParticleInstance& a, const ParticleInstance& b) {
        return glm::dot(a.centre - camera.position, a.centre - camera.position) > glm::dot(b.centre - camera.position, b.centre - camera.position);
    });
    Stream(particleInstances, particleCapacity, particles.data(), particles.size() * sizeof(ParticleInstance));
    program->Use();
    glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The camera's right and up axes in world space are the first two rows of the view.
    const glm::mat4& v = camera.view;
    glUniform3f(program->Uniform("uRight"), v[0][0], v[1][0], v[2][0]);
    glUniform3f(program->Uniform("uUp"), v[0][1], v[1][1], v[2][1]);
    SetFog(*program, camera);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(particleVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(particles.size()));
    ++stats.drawCalls;
    stats.triangles += 2 * int(particles.size());
    stats.particles = int(particles.size());
}

void GlRenderer::Impl::AddUiQuad(GLuint texture, bool coverage, const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                                 const std::array<glm::vec2, 4>& locals, glm::vec4 color, glm::vec3 shape) {
    bool sameClip = !uiBatches.empty() && uiBatches.back().clipped == uiClipped && (!uiClipped || uiBatches.back().scissor == uiScissor);
    if (!sameClip || uiBatches.back().texture != texture) uiBatches.push_back({texture, coverage, false, uiVertexData.size(), 0, uiClipped, uiScissor});
    // A square quad among rounded ones comes out the same from the rounded program.
    if (shape.z > 0) uiBatches.back().rounded = true;
    // Corners in order bottom-left, bottom-right, top-right, top-left; two triangles.
    for (int i : {0, 1, 2, 0, 2, 3}) uiVertexData.push_back({corners[size_t(i)], uvs[size_t(i)], color, locals[size_t(i)], shape});
    uiBatches.back().count += 6;
}

void GlRenderer::Impl::AddQuad(const engine::UiQuad& q, RenderStats& stats) {
    float fill = std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (q.size.x <= 0 || q.size.y <= 0 || q.color.a <= 0 || fill <= 0) return;
    GLuint texture = q.picture.empty() ? 0 : pictures.Texture(q.picture, q.size);
    bool plain = texture == 0;

    glm::vec2 pivot = q.min + q.size * q.pivot;
    glm::vec2 lo = -q.size * q.pivot;                   // corners relative to the pivot
    glm::vec2 hi = lo + glm::vec2(q.size.x * fill, q.size.y);
    float angle = glm::radians(q.rotation);
    float c = std::cos(angle), s = std::sin(angle);
    auto place = [&](glm::vec2 p) { return pivot + glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y); };
    std::array<glm::vec2, 4> local = {glm::vec2{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    std::array<glm::vec2, 4> corners, centred;
    glm::vec2 toCentre = q.size * q.pivot - 0.5f * q.size;
    for (size_t i = 0; i < 4; ++i) {
        corners[i] = place(local[i]);
        centred[i] = local[i] + toCentre;
    }
    // Texture rows run top to bottom; the fill cuts the picture, it does not squeeze it.
    std::array<glm::vec2, 4> uvs = {glm::vec2{0, 1}, {fill, 1}, {fill, 0}, {0, 0}};
    float radius = plain && q.picture.empty() ? std::min({q.cornerRadius, 0.5f * q.size.x, 0.5f * q.size.y}) : 0.0f;
    AddUiQuad(texture, false, corners, uvs, centred, Premultiplied(q.color), {0.5f * q.size.x, 0.5f * q.size.y, std::max(0.0f, radius)});
    ++stats.uiQuads;
}

void GlRenderer::Impl::AddText(const engine::UiText& text, RenderStats& stats) {
    if (!fonts || text.text.empty() || text.color.a <= 0) return;
    FontFace* face = fonts->Face(text.fontSize, text.bold);
    if (!face) return;
    glm::vec4 color = Premultiplied(text.color);
    const std::array<glm::vec2, 4> noLocal{};
    for (const PlacedGlyph& placed : LayOutText(text, *face)) {
        const GlyphAtlas::Glyph& g = glyphs.Get(*face, text.bold, placed.code);
        if (!g.texture) continue;
        float left = placed.penTopLeft.x + g.offsetX, top = placed.penTopLeft.y;
        float right = left + g.size.x, bottom = top - g.size.y;
        AddUiQuad(g.texture, true, {glm::vec2{left, bottom}, {right, bottom}, {right, top}, {left, top}},
                  {glm::vec2{g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMin.x, g.uvMin.y}}, noLocal, color,
                  glm::vec3(0));
        ++stats.glyphs;
    }
}

void GlRenderer::Impl::DrawUi(const engine::DrawList& list, RenderStats& stats) {
    uiVertexData.clear();
    uiBatches.clear();
    stats.uiItems = int(list.ui.size());
    const glm::ivec2 screen(list.screenWidth, list.screenHeight);
    // The viewport is the list's screen: the engine's screen size is the drawable size.
    const glm::ivec2 framebuffer = screen;
    for (const engine::UiItem& item : list.ui) {
        bool quad = item.kind == engine::UiItem::Kind::Quad;
        uiClipped = quad ? item.quad.clipped : item.text.clipped;
        if (uiClipped)
            uiScissor = quad ? ScissorBox(item.quad.clipMin, item.quad.clipMax, screen, framebuffer)
                             : ScissorBox(item.text.clipMin, item.text.clipMax, screen, framebuffer);
        if (uiClipped && (uiScissor.z <= 0 || uiScissor.w <= 0)) continue;  // nothing of it shows
        if (quad) AddQuad(item.quad, stats);
        else AddText(item.text, stats);
    }
    if (uiVertexData.empty()) return;
    stats.triangles += int(uiVertexData.size() / 3);
    Stream(uiVertices, uiCapacity, uiVertexData.data(), uiVertexData.size() * sizeof(UiVertex));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glm::mat4 projection = glm::ortho(0.0f, float(list.screenWidth), 0.0f, float(list.screenHeight), -1.0f, 1.0f);
    // The rounded program only where a batch needs it (it is built at its first use).
    const GlProgram* rounded = nullptr;
    for (const UiBatch& batch : uiBatches) {
        if (batch.texture || !batch.rounded) continue;
        rounded = uiRoundedProgram.Get(dialect);
        break;
    }
    for (const GlProgram* program : std::array<const GlProgram*, 3>{&uiPlainProgram, rounded, &uiPictureProgram}) {
        if (!program) continue;
        program->Use();
        glUniformMatrix4fv(program->Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    }
    glUniform1i(uiPictureProgram.Uniform("uTexture"), 0);
    const GLint coverageUniform = uiPictureProgram.Uniform("uCoverage");
    bool coverage = false;
    glUniform1i(coverageUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    // The scissor state is switched only where the clip changes between batches, the program
    // and texture only where they change.
    bool scissorOn = false;
    glm::ivec4 scissor{-1};
    const GlProgram* program = &uiPictureProgram;
    GLuint texture = 0;
    for (const UiBatch& batch : uiBatches) {
        if (batch.clipped != scissorOn) {
            scissorOn = batch.clipped;
            if (scissorOn) glEnable(GL_SCISSOR_TEST);
            else glDisable(GL_SCISSOR_TEST);
        }
        if (batch.clipped && batch.scissor != scissor) {
            scissor = batch.scissor;
            glScissor(scissor.x, scissor.y, scissor.z, scissor.w);
        }
        const GlProgram* wanted = batch.texture ? &uiPictureProgram : batch.rounded ? rounded : &uiPlainProgram;
        if (!wanted) continue;  // the rounded program did not build (said once)
        if (wanted != program) {
            program = wanted;
            program->Use();
        }
        if (batch.texture && batch.texture != texture) {
            texture = batch.texture;
            glBindTexture(GL_TEXTURE_2D, texture);
            if (batch.coverage != coverage) {
                coverage = batch.coverage;
                glUniform1i(coverageUniform, coverage ? 1 : 0);
            }
        }
        glDrawArrays(GL_TRIANGLES, GLint(batch.first), GLsizei(batch.count));
        ++stats.drawCalls;
    }
    if (scissorOn) glDisable(GL_SCISSOR_TEST);  // the next frame's clear covers the whole window
    glBindVertexArray(0);
}

// -------------------------------------------------------------------------------------

glm::ivec4 ScissorBox(glm::vec2 clipMin, glm::vec2 clipMax, glm::ivec2 screen, glm::ivec2 framebuffer) {
    glm::vec2 scale(screen.x > 0 ? float(framebuffer.x) / float(screen.x) : 1.0f, screen.y > 0 ? float(framebuffer.y) / float(screen.y) : 1.0f);
    // Pixel i is kept when its centre i + 0.5 lies in [min, max): i from ceil(min - 0.5) up to,
    // not including, ceil(max - 0.5). Two clips that share an edge share no pixel.
    glm::ivec2 lo = glm::ivec2(glm::ceil(clipMin * scale - 0.5f));
    glm::ivec2 hi = glm::ivec2(glm::ceil(clipMax * scale - 0.5f));
    lo = glm::clamp(lo, glm::ivec2(0), framebuffer);
    hi = glm::clamp(hi, lo, framebuffer);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::unique_ptr<GlRenderer> GlRenderer::Create(GlslDialect dialect, FontLibrary* fonts, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->fonts = fonts;
    const char* cache = std::getenv("IDLEPARK_WORLD_CACHE");
    impl->worldCacheOn = !(cache && std::strcmp(cache, "off") == 0);
    if (!impl->Build(dialect, error)) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::SetWorldCache(bool on) {
    impl_->worldCacheOn = on;
    impl_->worldCache.Reset();
    if (!on) impl_->DestroyCacheTarget();
}

bool GlRenderer::PrepareNextProgram() {
    // In the order a frame first draws them, each in the state it is drawn in. The programs
    // built at their first use (particles, rounded UI quads) are readied then.
    struct Step {
        const GlProgram* program;
        bool world;  // depth-tested, not blended; else blended over, as the UI is
    };
    const auto& mesh = impl_->meshPrograms;  // [flat]
    const Step steps[] = {{&mesh[1], true},
                          {&mesh[0], true},
                          {&impl_->uiPlainProgram, false},
                          {&impl_->uiPictureProgram, false}};
    if (impl_->programsPrepared >= std::size(steps)) return false;
    const Step& step = steps[impl_->programsPrepared++];
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    if (step.world) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    step.program->Use();
    // No attribute is enabled: the three corners are the same point, a triangle of no area.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    return true;
}

void GlRenderer::Draw(const engine::DrawList& list) {
    stats_ = {};
    impl_->glyphs.BeginFrame();
    glViewport(0, 0, list.screenWidth, list.screenHeight);
    glDepthMask(GL_TRUE);
    if (list.hasCamera) {
        impl_->DrawWorld(list, stats_);
    } else {
        glClearColor(0, 0, 0, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    impl_->DrawUi(list, stats_);
    impl_->pictures.EndFrame();
}

}  // namespace platform
