#pragma once
// A path through points, walked at constant speed: PointAt(0.5) is halfway along its length.
//
// Linear paths are straight segments. Catmull-Rom paths are the uniform Catmull-Rom spline
// through every point; the first and last segments use a control point mirrored through the
// end point (2*P0 - P1 before the start, 2*Pn - Pn-1 after the end). `resolution` is the
// number of subdivisions per segment from which the length table is made: the spline itself
// is evaluated exactly, the resolution only decides how even the speed along it is.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class PathType : unsigned char { Linear, CatmullRom };

class TweenPath {
public:
    // `points` holds the start and at least one more point; fewer makes a path that stays on
    // its only point.
    void Build(std::vector<glm::vec3> points, PathType type, int resolution);

    // `progress` is the share of the length, clamped to 0..1. Exactly the first point at 0 and
    // the last at 1.
    glm::vec3 PointAt(float progress) const;
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    const std::vector<glm::vec3>& points() const { return points_; }

private:
    // Point on segment `segment` (from points_[segment] to points_[segment + 1]), t in 0..1.
    glm::vec3 SegmentPoint(int segment, float t) const;

    std::vector<glm::vec3> points_;
    std::vector<float> lengths_;  // length from the start to the end of each subdivision
    PathType type_ = PathType::Linear;
    int resolution_ = 1;          // subdivisions per segment
};

}  // namespace engine
