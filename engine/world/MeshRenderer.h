#pragma once
// Draws one primitive mesh in a flat colour with its object's transform. The primitives'
// local sizes are those of engine::PrimitiveMesh: a unit box, a sphere of diameter 1, a
// cylinder and a capsule of diameter 1 and height 2, a cone of base diameter 1 and height 1,
// a plane of 10 x 10 facing +y; scale the object to size them.
//   {"type": "MeshRenderer", "mesh": "Sphere", "color": "#F2C14E"}
#include <optional>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/DrawList.h"

namespace engine {

class MeshRenderer : public Behaviour {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color = Color::White();

    void OnEnable() override;
    void OnDisable() override;

    static std::optional<PrimitiveMesh> ParseMesh(std::string_view name);
    static const char* MeshName(PrimitiveMesh mesh);
};

// Set-up data writes a mesh as its name: "Box", "Sphere", "Cylinder", "Capsule", "Cone",
// "Plane", "Quad" (an integer is read as the enum value).
template <>
struct FieldCodec<PrimitiveMesh> : SimpleCodec<PrimitiveMesh> {
    static void Load(PrimitiveMesh& m, const Json& v, LoadContext&);
    static void Dump(const PrimitiveMesh& m, Json& out, DumpContext&) { codec::SetString(out, MeshRenderer::MeshName(m)); }
};

}  // namespace engine
