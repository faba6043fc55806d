// The world pass: the window cleared to the camera's colour (or the cached layer copied in
// place of the clear), then the opaque meshes, instanced by primitive, detail and winding and
// nearest first; the translucent ones farthest first, blended, without depth writes; then the
// particles, farthest first, as camera-facing squares. Meshes are lit by one directional light
// and an ambient term, and fogged by distance when the camera switches fog on.
#include <algorithm>
#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

#include "platform/GlRenderer_local.h"

namespace platform {
namespace {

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

// Every face flat: each vertex has its face's normal.
bool IsFlat(engine::PrimitiveMesh mesh) {
    return mesh == engine::PrimitiveMesh::Box || mesh == engine::PrimitiveMesh::Plane || mesh == engine::PrimitiveMesh::Quad;
}

bool IsMirrored(const glm::mat4& model) { return glm::determinant(glm::mat3(model)) < 0; }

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

MeshInstance Instance(const engine::MeshDraw& m) {
    MeshInstance inst;
    inst.model = m.model;
    NormalMatrix(m.model, inst);
    inst.color = ToVec4(m.color);
    return inst;
}

}  // namespace

void GlRenderer::Impl::DrawWorld(const engine::DrawList& list, RenderStats& stats) {
    const engine::CameraSetup& camera = list.camera;
    const glm::mat4 viewProjection = camera.projection * camera.view;
    // A right-handed view and projection (OpenGL's) reverse orientation on the way to the
    // screen and front faces wind counter-clockwise there; a left-handed pair keeps it.
    const WorldView view{camera, viewProjection, glm::determinant(glm::mat3(viewProjection)) > 0};

    const LayerStep step = PlanLayer(list);
    SortMeshes(list, camera);
    GroupMeshes(list, step);
    stats.cachedMeshes = step == LayerStep::Live ? 0 : int(worldCache.cachedCount());
    stats.meshes = int(instances.size()) + (step == LayerStep::Use ? stats.cachedMeshes : 0);

    ClearOrRestore(camera, step);
    BeginMeshes(view);
    if (step == LayerStep::Build) DrawLayer(view, stats);
    DrawLiveMeshes(view, stats);
    glDisable(GL_CULL_FACE);
    DrawParticles(list, viewProjection, stats);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Whether the cached layer is used as it is, drawn anew, or not at all (the reference mode,
// or a window whose formats the layer cannot match).
GlRenderer::Impl::LayerStep GlRenderer::Impl::PlanLayer(const engine::DrawList& list) {
    if (!worldCacheOn || worldCacheUnusable) return LayerStep::Live;
    LayerStep step = worldCache.Plan(list);
    if (step == LayerStep::Build && !MakeCacheTarget({list.screenWidth, list.screenHeight})) {
        worldCache.Abandon();
        step = LayerStep::Live;
    }
    return step;
}

// Each visible mesh's detail and squared distance from the camera; the opaque ones into their
// buckets by mesh, detail and winding, the translucent ones apart.
void GlRenderer::Impl::SortMeshes(const engine::DrawList& list, const engine::CameraSetup& camera) {
    for (auto& byDetail : opaque)
        for (ByWinding& byWinding : byDetail)
            for (std::vector<size_t>& members : byWinding) members.clear();
    translucent.clear();
    details.resize(list.meshes.size());
    distance2.resize(list.meshes.size());
    for (size_t i = 0; i < list.meshes.size(); ++i) {
        const engine::MeshDraw& m = list.meshes[i];
        if (m.color.a <= 0) continue;
        details[i] = DetailFor(ScreenRadius(m, camera, float(list.screenHeight)));
        glm::vec3 offset = glm::vec3(m.model[3]) - camera.position;
        distance2[i] = glm::dot(offset, offset);
        if (m.color.a < kOpaqueAlpha) translucent.push_back(i);
        else opaque[size_t(m.mesh)][size_t(details[i])][IsMirrored(m.model) ? 1 : 0].push_back(i);
    }
}

// The instances in drawing order and their groups: the opaque ones drawn into the cached
// layer (when it is drawn anew), then the live opaque ones, then the translucent ones,
// farthest first. Each opaque bucket is sorted whole, the layer's members and the live ones
// together, and then split, so that each part keeps the order a frame without the layer draws
// it in (the sort does not keep the order of equal distances, and at an exact depth tie the
// mesh drawn first shows).
void GlRenderer::Impl::GroupMeshes(const engine::DrawList& list, LayerStep step) {
    instances.clear();
    groups.clear();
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
                    if (step == LayerStep::Live || !worldCache.cached(index)) liveOpaque.push_back(index);
                    else if (step == LayerStep::Build) instances.push_back(Instance(list.meshes[index]));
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
    layerGroups = groups.size();
    for (MeshGroup group : liveGroups) {
        size_t first = instances.size();
        for (size_t k = group.first; k < group.first + group.count; ++k) instances.push_back(Instance(list.meshes[liveOpaque[k]]));
        group.first = first;
        groups.push_back(group);
    }
    liveGroups.clear();
    opaqueGroups = groups.size();
    std::sort(translucent.begin(), translucent.end(), [&](size_t a, size_t b) { return distance2[a] > distance2[b]; });
    for (size_t index : translucent) {
        const engine::MeshDraw& m = list.meshes[index];
        bool mirrored = IsMirrored(m.model);
        const MeshGroup* last = groups.size() > opaqueGroups ? &groups.back() : nullptr;
        if (last && last->mesh == int(m.mesh) && last->detail == details[index] && last->mirrored == mirrored)
            ++groups.back().count;
        else groups.push_back({int(m.mesh), details[index], mirrored, instances.size(), 1});
        instances.push_back(Instance(m));
    }
}

// The window cleared to the camera's colour, or the cached layer copied back in place of the
// clear; a frame that draws the layer anew clears when it does.
void GlRenderer::Impl::ClearOrRestore(const engine::CameraSetup& camera, LayerStep step) {
    const engine::Color clear = camera.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    if (step == LayerStep::Live) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    else if (step == LayerStep::Use) CopyLayer(cacheTarget.framebuffer, 0);
}

// Depth-tested, back faces culled; the frame's instances uploaded and both mesh programs given
// the camera, the light and the fog.
void GlRenderer::Impl::BeginMeshes(const WorldView& view) {
    const engine::CameraSetup& camera = view.camera;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (instances.empty()) return;
    Stream(meshInstances, meshInstanceCapacity, instances.data(), instances.size() * sizeof(MeshInstance));
    glm::vec3 light = glm::length(camera.lightDirection) > 0 ? glm::normalize(camera.lightDirection) : glm::vec3(0, -1, 0);
    for (const GlProgram& program : meshPrograms) {
        program.Use();
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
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

// The layer's meshes are drawn into the window, which is then copied: its pixels are the
// window's own, whatever way the driver rasterises into a texture.
void GlRenderer::Impl::DrawLayer(const WorldView& view, RenderStats& stats) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawMeshGroups(0, layerGroups, view.flippedWinding, stats);
    CopyLayer(0, cacheTarget.framebuffer);
}

// The opaque meshes not in the layer, then the translucent ones, blended over.
void GlRenderer::Impl::DrawLiveMeshes(const WorldView& view, RenderStats& stats) {
    if (instances.empty()) return;
    DrawMeshGroups(layerGroups, opaqueGroups, view.flippedWinding, stats);
    glEnable(GL_BLEND);
    // Alpha composes as "over" too, so a window with alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMeshGroups(opaqueGroups, groups.size(), view.flippedWinding, stats);
}

void GlRenderer::Impl::DrawMeshGroups(size_t begin, size_t end, bool flippedWinding, RenderStats& stats) {
    const GLsizei stride = sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, meshInstances);
    for (size_t g = begin; g < end; ++g) {
        const MeshGroup& group = groups[g];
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

void GlRenderer::Impl::SetFog(const GlProgram& program, const engine::CameraSetup& camera) {
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
    glUniform1i(program.Uniform("uFog"), camera.fog ? 1 : 0);
    glUniform3f(program.Uniform("uFogColor"), camera.fogColor.r, camera.fogColor.g, camera.fogColor.b);
    glUniform2f(program.Uniform("uFogRange"), camera.fogStart, camera.fogEnd);
}

}  // namespace platform
