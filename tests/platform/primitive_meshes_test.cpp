/*
 * Checks the vertex lists that BuildPrimitiveMesh makes for the engine's primitive shapes, three
 * vertices to a triangle. A table of expected bounds drives most tests, which run its shapes
 * through size, normal, winding and closedness checks at three levels of detail. The last test
 * turns the same lists into indexed meshes and proves that no corner changes on the way. A new
 * shape needs a row in the table to be covered by these loops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <map>
#include <tuple>

#include "platform/PrimitiveMeshes.h"

namespace {

using engine::PrimitiveMesh;
using platform::BuildPrimitiveMesh;
using platform::MeshVertex;

// The expected bounding box of one shape, in its own units and centred on the origin.
struct MeshCase {
    PrimitiveMesh mesh;
    const char* name;
    glm::vec3 min, max;
    bool closed;  // encloses the origin: every normal points away from it
};

// Cylinder and Capsule are 2 high and 1 wide, unlike the unit-high Cone. Plane and Quad are flat,
// so their min and max agree on one axis.
const MeshCase kCases[] = {
    {PrimitiveMesh::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Cylinder, "Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveMesh::Capsule, "Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveMesh::Cone, "Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Plane, "Plane", {-5, 0, -5}, {5, 0, 5}, false},
    {PrimitiveMesh::Quad, "Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
};

const platform::MeshDetail kDetails[] = {platform::MeshDetail::Fine, platform::MeshDetail::Coarse, platform::MeshDetail::Tiny};
// Indexed by int(detail), so the order must follow the values of the MeshDetail enum.
const char* kDetailNames[] = {"fine", "coarse", "tiny"};

TEST(PrimitiveMeshes, SizesWindingAndNormals) {
    for (const MeshCase& c : kCases)
    for (platform::MeshDetail detail : kDetails) {
        SCOPED_TRACE(std::string(c.name) + " " + kDetailNames[int(detail)]);
        std::vector<MeshVertex> v = BuildPrimitiveMesh(c.mesh, detail);
        float farthest = 0;
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        // Starts inside out, so the first vertex replaces both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& m : v) {
            lo = glm::min(lo, m.position);
            farthest = std::max(farthest, glm::length(m.position));
            hi = glm::max(hi, m.position);
            EXPECT_NEAR(glm::length(m.normal), 1.0f, 1e-4f);
            if (c.closed) {
                // This holds because each closed shape is convex around the origin. It would fail
                // for a shape moved off centre, even with correct normals.
                EXPECT_GT(glm::dot(m.normal, m.position), 0.0f) << "a normal points inwards";
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << "axis " << axis;
        }
        // The radius must be reached, not just be large enough: for the Box it is the corner
        // distance, sqrt(3 * 0.25), about 0.866.
        EXPECT_NEAR(farthest, platform::BoundingRadius(c.mesh), 1e-4f) << "the bounding radius is tight";
        // Counter-clockwise seen from the side the normals point to, so back-face culling
        // keeps the outside.
        for (size_t i = 0; i < v.size(); i += 3) {
            // The cross product points to the side from which the corners run counter-clockwise,
            // and its length is twice the area. A zero length therefore means a collapsed
            // triangle, such as one at a pole with two equal corners.
            glm::vec3 face = glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
            ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3 << " has no area";
            EXPECT_GT(glm::dot(face, v[i].normal + v[i + 1].normal + v[i + 2].normal), 0.0f) << "triangle " << i / 3;
        }
    }
}

// The main loop skips the outward check for these two open shapes, so their facing is pinned here:
// Plane up along +y, Quad towards -z.
TEST(PrimitiveMeshes, OneSidedMeshesFaceTheirDocumentedSide) {
    for (const MeshVertex& m : BuildPrimitiveMesh(PrimitiveMesh::Plane)) EXPECT_EQ(m.normal, glm::vec3(0, 1, 0));
    for (const MeshVertex& m : BuildPrimitiveMesh(PrimitiveMesh::Quad)) EXPECT_EQ(m.normal, glm::vec3(0, 0, -1));
}

TEST(PrimitiveMeshes, ClosedMeshesHaveNoHoles) {
    // Every edge of a closed surface is shared by exactly two triangles, once in each direction.
    for (const MeshCase& c : kCases)
    for (platform::MeshDetail detail : kDetails) {
        if (!c.closed) continue;
        SCOPED_TRACE(std::string(c.name) + " " + kDetailNames[int(detail)]);
        std::vector<MeshVertex> v = BuildPrimitiveMesh(c.mesh, detail);
        // Rounds to steps of 0.0001, so 0.5 becomes 5000. Corners that meet at a seam then get
        // equal keys despite small float differences, and -0 equals 0.
        auto key = [](glm::vec3 p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        std::map<std::pair<decltype(key(glm::vec3())), decltype(key(glm::vec3()))>, int> edges;
        // Counts directed edges: a triangle a, b, c adds a-b, b-c and c-a, the % 3 closing the
        // loop. A neighbour with the same winding runs along the shared edge the other way, so a
        // hole or a flipped triangle leaves an edge without its reverse.
        for (size_t i = 0; i < v.size(); i += 3)
            for (size_t k = 0; k < 3; ++k) ++edges[{key(v[i + k].position), key(v[i + (k + 1) % 3].position)}];
        int unmatched = 0;
        for (const auto& [edge, count] : edges) {
            auto reverse = edges.find({edge.second, edge.first});
            if (reverse == edges.end() || reverse->second != count) ++unmatched;
        }
        EXPECT_EQ(unmatched, 0);
    }
}

TEST(PrimitiveMeshes, IndexingKeepsEveryTriangleAndSharesVertices) {
    for (const MeshCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<MeshVertex> soup = BuildPrimitiveMesh(c.mesh);
        platform::IndexedMesh indexed = platform::IndexTriangles(soup);
        ASSERT_EQ(indexed.indices.size(), soup.size());
        for (size_t i = 0; i < soup.size(); ++i) {
            // Must stop the test on failure, since the next line reads the vertex at this index.
            ASSERT_LT(indexed.indices[i], indexed.vertices.size());
            const MeshVertex& v = indexed.vertices[indexed.indices[i]];
            // Compared exactly, as indexing may merge vertices but not move them. Both fields
            // count: a Box corner has three normals, so it cannot shrink to a single vertex.
            ASSERT_EQ(v.position, soup[i].position) << i;
            ASSERT_EQ(v.normal, soup[i].normal) << i;
        }
    }
    platform::IndexedMesh sphere = platform::IndexTriangles(BuildPrimitiveMesh(PrimitiveMesh::Sphere));
    // Means that a vertex is used by more than four triangle corners on average.
    EXPECT_LT(sphere.vertices.size() * 4, sphere.indices.size()) << "a smooth mesh shares most of its vertices";
    EXPECT_LT(BuildPrimitiveMesh(PrimitiveMesh::Sphere, platform::MeshDetail::Coarse).size() * 3,
              BuildPrimitiveMesh(PrimitiveMesh::Sphere).size());
    // 48 triangles of three vertices each make 144, a fixed count that changes if the tiny
    // sphere's subdivision does.
    EXPECT_EQ(BuildPrimitiveMesh(PrimitiveMesh::Sphere, platform::MeshDetail::Tiny).size(), 48u * 3) << "the tiny sphere's triangles";
}

}  // namespace
