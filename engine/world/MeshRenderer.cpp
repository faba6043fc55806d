/*
 * Lists enabled renderers with the world service, which reads their mesh, colour and transform for
 * each draw list, and converts meshes to and from their names in set-up data. One table serves
 * both directions, so a name that is written can be read back.
 */
#include "engine/world/MeshRenderer.h"

#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/world/WorldService.h"

namespace engine {
namespace {

struct MeshNameEntry {
    PrimitiveMesh mesh;
    const char* name;
};

// Load also takes its integer limit from this table, so the rows must cover the enum values from 0
// upwards without a gap.
constexpr MeshNameEntry kMeshNames[] = {
    {PrimitiveMesh::Box, "Box"},   {PrimitiveMesh::Sphere, "Sphere"}, {PrimitiveMesh::Cylinder, "Cylinder"},
    {PrimitiveMesh::Capsule, "Capsule"}, {PrimitiveMesh::Cone, "Cone"}, {PrimitiveMesh::Plane, "Plane"},
    {PrimitiveMesh::Quad, "Quad"},
};

}  // namespace

void MeshRenderer::OnEnable() { Engine::Current().Get<WorldService>().renderers.Add(*this); }

void MeshRenderer::OnDisable() {
    if (auto* world = Engine::Current().Find<WorldService>()) world->renderers.Remove(*this);
}

std::optional<PrimitiveMesh> MeshRenderer::ParseMesh(std::string_view name) {
    for (const MeshNameEntry& e : kMeshNames)
        if (name == e.name) return e.mesh;
    return std::nullopt;
}

const char* MeshRenderer::MeshName(PrimitiveMesh mesh) {
    for (const MeshNameEntry& e : kMeshNames)
        if (mesh == e.mesh) return e.name;
    // A value with no row is written as a box.
    return "Box";
}

void FieldCodec<PrimitiveMesh>::Load(PrimitiveMesh& m, const Json& v, LoadContext&) {
    if (v.is_number_integer()) {
        int i = v.get<int>();
        // Seven rows allow 0 to 6; -1 and 7 fail before the cast.
        if (i < 0 || i >= int(std::size(kMeshNames))) codec::Fail("a mesh name (Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad)", v);
        m = static_cast<PrimitiveMesh>(i);
        return;
    }
    if (!v.is_string()) codec::Fail("a mesh name (Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad)", v);
    std::optional<PrimitiveMesh> parsed = MeshRenderer::ParseMesh(v.get<std::string>());
    // Names match by exact case, so "box" fails. The dereference below relies on Fail not
    // returning.
    if (!parsed) codec::Fail("a mesh name (Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad)", v);
    m = *parsed;
}

IDLEPARK_REGISTER_COMPONENT(MeshRenderer, Behaviour) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("color", &MeshRenderer::color);
}

}  // namespace engine
