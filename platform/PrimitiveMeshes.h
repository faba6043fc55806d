#pragma once
// The triangle lists of the primitive meshes, built on the CPU (no GL here). Sizes in local
// units, centred on the origin unless said otherwise:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 2 (y from -1 to 1)
//   Capsule   diameter 1, height 2 including the two half-spheres
//   Cone      base diameter 1 at y = -0.5, tip at y = 0.5
//   Plane     10 x 10 in the XZ plane at y = 0, facing +y (one-sided)
//   Quad      1 x 1 in the XY plane, facing -z (one-sided)
// Triangles wind counter-clockwise seen from the side their normals point to.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace platform {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Round meshes come in three details: fine (24 segments around, 16 rings on a sphere),
// coarse (12 and 8) for objects that cover few pixels, and tiny (8 and 4: a sphere of 48
// triangles) for objects a few pixels across. Flat ones are the same in all.
enum class MeshDetail { Fine, Coarse, Tiny };
inline constexpr int kMeshDetailCount = 3;

// Three vertices per triangle.
std::vector<MeshVertex> BuildPrimitiveMesh(engine::PrimitiveMesh mesh, MeshDetail detail = MeshDetail::Fine);

// The radius of the sphere about the origin that holds the mesh, in local units.
float BoundingRadius(engine::PrimitiveMesh mesh);

// The same triangles with shared vertices merged, so a vertex is shaded once however many
// triangles use it.
struct IndexedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // three per triangle
};
IndexedMesh IndexTriangles(const std::vector<MeshVertex>& triangles);

inline constexpr engine::PrimitiveMesh kAllPrimitiveMeshes[] = {
    engine::PrimitiveMesh::Box,  engine::PrimitiveMesh::Sphere, engine::PrimitiveMesh::Cylinder,
    engine::PrimitiveMesh::Capsule, engine::PrimitiveMesh::Cone, engine::PrimitiveMesh::Plane,
    engine::PrimitiveMesh::Quad,
};

}  // namespace platform
