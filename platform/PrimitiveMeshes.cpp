/*
 * Builds the engine's primitive shapes as plain triangle lists, gives their bounding radii, and
 * turns such lists into indexed meshes. BuildPrimitiveMesh picks a tessellation and feeds a
 * MeshBuilder either flat faces or a profile revolved about the y axis. Both end in
 * MeshBuilder::Triangle, which settles the winding from the normals, so the shape code need not
 * care about corner direction. Take then hands the finished list over.
 */
#include "platform/PrimitiveMeshes.h"

#include <array>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

namespace platform {
namespace {

// Segments around the y axis and rings from pole to pole of a sphere, per detail.
struct Tessellation {
    int segments;
    int rings;
};
// Ring counts are even because the capsule gives half of them to each end.
constexpr Tessellation kFine{24, 16};
constexpr Tessellation kCoarse{12, 8};
constexpr Tessellation kTiny{8, 4};

// A point of a profile revolved about the y axis: radius, height, and the outward normal
// in the (radius, height) plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
};

class MeshBuilder {
public:
    explicit MeshBuilder(int segments) : segments_(segments) {}

    // Adds a triangle, wound so that it faces the side its normals point to. Triangles with
    // no area (at the poles of a revolved profile) are dropped.
    void Triangle(const MeshVertex& a, MeshVertex b, MeshVertex c) {
        // The cross product's length is twice the triangle's area. The test uses a small threshold
        // instead of zero because the float cosine at a pole is not exactly 0, which leaves
        // slivers there.
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, face) < 1e-12f) return;
        // Swapping two corners reverses the winding, making the triangle counter-clockwise seen
        // from the side its normals point to.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(b, c);
        out_.push_back(a);
        out_.push_back(b);
        out_.push_back(c);
    }

    // Splits along the a-c diagonal, so the corners must go around the edge in order, in either
    // direction. Where two neighbouring corners meet at a pole, one half has no area and Triangle
    // drops it.
    void Quad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat face from four corners in order around it.
    void FlatQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
        Quad({a, normal}, {b, normal}, {c, normal}, {d, normal});
    }

    // Each pair of neighbouring profile points sweeps out one band of segments_ quads; fewer than
    // two points add nothing. A fine sphere has 17 points, so 16 bands of 24 quads, or 768
    // triangles, less the 48 dropped at the poles: 720.
    void Revolve(const std::vector<ProfilePoint>& profile) {
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            for (int j = 0; j < segments_; ++j) {
                // Angles come from j, not from a running sum, so one quad's a1 equals the next
                // quad's a0 and no gap opens between them.
                float a0 = glm::two_pi<float>() * float(j) / segments_;
                float a1 = glm::two_pi<float>() * float(j + 1) / segments_;
                Quad(At(profile[i], a0), At(profile[i], a1), At(profile[i + 1], a1), At(profile[i + 1], a0));
            }
        }
    }

    // A disc of radius `r` at height `y`, facing up (+1) or down (-1).
    void Disc(float r, float y, float facing) {
        // The rim gets the disc's own normal, not the side's, which keeps the edge between cap and
        // side sharp when shaded.
        glm::vec3 n{0, facing, 0};
        glm::vec3 centre{0, y, 0};
        for (int j = 0; j < segments_; ++j) {
            float a0 = glm::two_pi<float>() * float(j) / segments_;
            float a1 = glm::two_pi<float>() * float(j + 1) / segments_;
            Triangle({centre, n}, {{r * std::cos(a0), y, r * std::sin(a0)}, n}, {{r * std::cos(a1), y, r * std::sin(a1)}, n});
        }
    }

    // Moves the list out, so this is the last call on a builder.
    std::vector<MeshVertex> Take() { return std::move(out_); }

private:
    static MeshVertex At(const ProfilePoint& p, float angle) {
        float c = std::cos(angle), s = std::sin(angle);
        // Turns the profile's normal about the y axis by the same angle as the point.
        glm::vec3 n{p.normal.x * c, p.normal.y, p.normal.x * s};
        return {{p.radius * c, p.y, p.radius * s}, glm::normalize(n)};
    }

    int segments_;
    std::vector<MeshVertex> out_;
};

// Half-sphere rings of radius 0.5 about height `centreY`, from latitude `from` to `to`.
void AppendSphereRings(std::vector<ProfilePoint>& profile, float centreY, float from, float to, int rings) {
    // Both ends are included, giving rings + 1 points, and rings must not be 0. From -pi/2 to 0 in
    // 8 rings about height -0.5, i = 4 is latitude -pi/4: radius 0.354, height -0.854.
    for (int i = 0; i <= rings; ++i) {
        float phi = from + (to - from) * float(i) / float(rings);
        profile.push_back({0.5f * std::cos(phi), centreY + 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
}

void BuildBox(MeshBuilder& m) {
    const float h = 0.5f;
    m.FlatQuad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    m.FlatQuad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    m.FlatQuad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    m.FlatQuad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    m.FlatQuad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    m.FlatQuad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
}

}  // namespace

std::vector<MeshVertex> BuildPrimitiveMesh(engine::PrimitiveMesh mesh, MeshDetail detail) {
    using engine::PrimitiveMesh;
    const Tessellation t = detail == MeshDetail::Fine ? kFine : detail == MeshDetail::Coarse ? kCoarse : kTiny;
    MeshBuilder m(t.segments);
    const float halfPi = glm::half_pi<float>();
    switch (mesh) {
    case PrimitiveMesh::Box:
        BuildBox(m);
        break;
    case PrimitiveMesh::Sphere: {
        std::vector<ProfilePoint> p;
        AppendSphereRings(p, 0.0f, -halfPi, halfPi, t.rings);
        m.Revolve(p);
        break;
    }
    case PrimitiveMesh::Cylinder:
        m.Revolve({{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}});
        m.Disc(0.5f, 1.0f, 1.0f);
        m.Disc(0.5f, -1.0f, -1.0f);
        break;
    case PrimitiveMesh::Capsule: {
        std::vector<ProfilePoint> p;
        // The two half-spheres sit at heights -0.5 and 0.5. No profile is needed for the straight
        // side: Revolve joins the last point of the lower half to the first of the upper one. Fine
        // detail gives 8 + 1 + 8 bands.
        AppendSphereRings(p, -0.5f, -halfPi, 0.0f, t.rings / 2);
        AppendSphereRings(p, 0.5f, 0.0f, halfPi, t.rings / 2);
        m.Revolve(p);
        break;
    }
    case PrimitiveMesh::Cone: {
        // The slope runs by (-0.5, 1) in the (radius, height) plane, and (1, 0.5) is at right
        // angles to it: -0.5 + 0.5 = 0.
        glm::vec2 side = glm::normalize(glm::vec2{1.0f, 0.5f});  // outward normal of the slope
        m.Revolve({{0.5f, -0.5f, side}, {0.0f, 0.5f, side}});
        m.Disc(0.5f, -0.5f, -1.0f);
        break;
    }
    case PrimitiveMesh::Plane:
        m.FlatQuad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
        break;
    case PrimitiveMesh::Quad:
        m.FlatQuad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
        break;
    }
    return m.Take();
}

// The distance from the origin to the farthest point of each shape as BuildPrimitiveMesh makes it,
// so a change of size there needs one here. The plane's corner (5, 0, 5) gives sqrt(50) = 7.071;
// the capsule's pole lies at 0.5 + 0.5 = 1.
float BoundingRadius(engine::PrimitiveMesh mesh) {
    using engine::PrimitiveMesh;
    switch (mesh) {
    case PrimitiveMesh::Box: return 0.8660254f;       // half the diagonal of the unit cube
    case PrimitiveMesh::Sphere: return 0.5f;
    case PrimitiveMesh::Cylinder: return 1.118034f;   // sqrt(0.5^2 + 1^2)
    case PrimitiveMesh::Capsule: return 1.0f;
    case PrimitiveMesh::Cone: return 0.7071068f;
    case PrimitiveMesh::Plane: return 7.0710678f;
    case PrimitiveMesh::Quad: return 0.7071068f;
    }
    return 1.0f;
}

// Merges vertices only when position and normal are both equal, so hard edges stay split: a box
// goes from 36 vertices to 24, four per face, with 36 indices. Triangle order and winding are
// kept. Indices are 16-bit, so the input may hold at most 65,536 distinct vertices.
IndexedMesh IndexTriangles(const std::vector<MeshVertex>& triangles) {
    IndexedMesh out;
    std::map<std::array<float, 6>, std::uint16_t> seen;
    for (const MeshVertex& v : triangles) {
        std::array<float, 6> key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
        // The size before insertion is the index a new vertex will get; for a repeated one,
        // emplace changes nothing and returns the earlier entry.
        auto [it, added] = seen.emplace(key, std::uint16_t(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        out.indices.push_back(it->second);
    }
    return out;
}

}  // namespace platform
