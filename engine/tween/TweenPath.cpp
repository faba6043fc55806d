/*
 * Turns a share of a path's length into a point on it. Build samples the curve once and stores
 * running lengths; PointAt searches that table for the subdivision holding the wanted distance and
 * has SegmentPoint evaluate the curve there. The table has resolution_ entries per segment, in
 * path order, so an entry's index alone gives its segment and its place within it.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

void TweenPath::Build(std::vector<glm::vec3> points, PathType type, int resolution) {
    points_ = std::move(points);
    type_ = type;
    resolution_ = type == PathType::Linear ? 1 : std::max(1, resolution);
    lengths_.clear();
    const int segments = int(points_.size()) - 1;
    // The table stays empty here, which PointAt and length() read as a path without length.
    if (segments < 1) return;
    lengths_.reserve(size_t(segments) * size_t(resolution_));
    float total = 0.0f;
    for (int s = 0; s < segments; ++s) {
        glm::vec3 prev = points_[size_t(s)];
        for (int i = 1; i <= resolution_; ++i) {
            glm::vec3 p = SegmentPoint(s, float(i) / float(resolution_));
            total += glm::length(p - prev);
            lengths_.push_back(total);
            prev = p;
        }
    }
}

glm::vec3 TweenPath::SegmentPoint(int segment, float t) const {
    const size_t i = size_t(segment);
    const glm::vec3& p1 = points_[i];
    const glm::vec3& p2 = points_[i + 1];
    if (type_ == PathType::Linear) return p1 * (1.0f - t) + p2 * t;
    const glm::vec3 p0 = i > 0 ? points_[i - 1] : 2.0f * p1 - p2;
    const glm::vec3 p3 = i + 2 < points_.size() ? points_[i + 2] : 2.0f * p2 - p1;
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

glm::vec3 TweenPath::PointAt(float progress) const {
    if (points_.empty()) return glm::vec3(0.0f);
    // The negated test also sends a NaN progress to the first point.
    if (lengths_.empty() || !(progress > 0.0f)) return points_.front();
    if (progress >= 1.0f || length() <= 0.0f) return points_.back();
    const float distance = progress * length();
    // The first subdivision that ends at or beyond `distance`.
    const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), distance);
    const size_t k = std::min(size_t(it - lengths_.begin()), lengths_.size() - 1);
    const float before = k > 0 ? lengths_[k - 1] : 0.0f;
    const float span = lengths_[k] - before;
    const float within = span > 0.0f ? (distance - before) / span : 1.0f;
    // With resolution_ 10, entry 23 is subdivision 3 of segment 2; a `within` of 0.5 then gives t
    // = 0.35.
    const int segment = int(k) / resolution_;
    const int sub = int(k) % resolution_;
    return SegmentPoint(segment, (float(sub) + within) / float(resolution_));
}

}  // namespace engine
