// The renderer's programs and the buffers they read, made once with the renderer: the mesh and
// UI programs, every primitive mesh in one indexed vertex buffer, the particle square, the
// vertex layouts; the particle and rounded UI programs at their first use. And the readying of
// the programs before the first frame (PrepareNextProgram).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "platform/GlRenderer_local.h"

namespace platform {
namespace {

// Builds `program` from the bodies of its two shaders, each with the variant's defines and the
// prelude in front.
bool BuildFrom(GlProgram& program, GlslDialect dialect, const char* vertex, const char* fragment, std::string& error, const char* defines = "") {
    return program.Build(dialect, shaders::Source(vertex, defines).c_str(), shaders::Source(fragment, defines).c_str(), error);
}

}  // namespace

void SetFloatAttribute(GLuint location, GLint size, GLsizei stride, size_t offset, bool perInstance) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

const GlProgram* LazyProgram::Get(GlslDialect dialect) {
    if (!tried_) {
        tried_ = true;
        std::string error;
        ok_ = program_.Build(dialect, vertex_.c_str(), fragment_.c_str(), error);
        if (!ok_) engine::Debug::LogErrorFormat("render: the {} program does not build, so those are not drawn: {}", name_, error);
    }
    return ok_ ? &program_ : nullptr;
}

GlRenderer::Impl::~Impl() {
    DestroyCacheTarget();
    GLuint buffers[] = {meshVertices, meshIndices, meshInstances, particleCorners, particleInstances, uiVertices};
    glDeleteBuffers(GLsizei(std::size(buffers)), buffers);
    GLuint arrays[] = {meshVao, particleVao, uiVao};
    glDeleteVertexArrays(GLsizei(std::size(arrays)), arrays);
}

bool GlRenderer::Impl::Build(GlslDialect glsl, std::string& error) {
    dialect = glsl;
    for (int flat = 0; flat < 2; ++flat)
        if (!BuildFrom(meshPrograms[flat], dialect, shaders::kMeshVertex, shaders::kWorldFragment, error, flat ? "" : shaders::kLitPerPixel))
            return false;
    if (!BuildFrom(uiPictureProgram, dialect, shaders::kUiPictureVertex, shaders::kUiPictureFragment, error)) return false;
    if (!BuildFrom(uiPlainProgram, dialect, shaders::kUiPlainVertex, shaders::kUiPlainFragment, error)) return false;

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

bool GlRenderer::Impl::PrepareNextProgram() {
    // In the order a frame first draws them, each in the state it is drawn in. The programs
    // built at their first use (particles, rounded UI quads) are readied then.
    struct Step {
        const GlProgram* program;
        bool world;  // depth-tested, not blended; else blended over, as the UI is
    };
    const auto& mesh = meshPrograms;  // [flat]
    const Step steps[] = {{&mesh[1], true},
                          {&mesh[0], true},
                          {&uiPlainProgram, false},
                          {&uiPictureProgram, false}};
    if (programsPrepared >= std::size(steps)) return false;
    const Step& step = steps[programsPrepared++];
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

}  // namespace platform
