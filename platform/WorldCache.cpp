/*
 * Compares each frame's draw list with the one before and counts how long the camera and each mesh
 * index have stayed unchanged. Plan keeps a valid layer while its view and members hold; otherwise
 * it retires the layer and may choose a new one in the same call.
 */
#include "platform/WorldCache.h"

#include <algorithm>
#include <limits>

namespace platform {
namespace {

bool SameMesh(const engine::MeshDraw& a, const engine::MeshDraw& b) { return a.mesh == b.mesh && a.model == b.model && a.color == b.color; }

bool SameCamera(const engine::CameraSetup& a, const engine::CameraSetup& b) {
    return a.view == b.view && a.projection == b.projection && a.position == b.position && a.clearColor == b.clearColor && a.fog == b.fog &&
           a.fogColor == b.fogColor && a.fogStart == b.fogStart && a.fogEnd == b.fogEnd && a.lightDirection == b.lightDirection &&
           a.lightColor == b.lightColor && a.ambient == b.ambient;
}

bool Opaque(const engine::MeshDraw& m) { return m.color.a >= kOpaqueAlpha; }

}  // namespace

WorldCachePlanner::Step WorldCachePlanner::Plan(const engine::DrawList& list) {
    const glm::ivec2 screen(list.screenWidth, list.screenHeight);
    const bool sameView = hasPrevious_ && screen == screen_ && SameCamera(list.camera, camera_);
    // The first frame counts 0, so with a wait of 2 the third identical frame is the earliest that
    // can build.
    cameraStill_ = sameView ? std::min(cameraStill_ + 1, kLongestWait) : 0;
    camera_ = list.camera;
    screen_ = screen;
    hasPrevious_ = true;

    const size_t n = list.meshes.size();
    bool intact = valid_ && sameView;
    if (intact)
        for (size_t i = n; i < members_.size(); ++i) intact = intact && !members_[i];  // a member left the list
    still_.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        bool same = i < previous_.size() && SameMesh(list.meshes[i], previous_[i]);
        still_[i] = same ? std::uint16_t(std::min<int>(still_[i] + 1, std::numeric_limits<std::uint16_t>::max())) : 0;
        if (!same && cached(i)) intact = false;
    }
    // Must follow the loop above, which still compares against the last frame's entries.
    previous_.assign(list.meshes.begin(), list.meshes.end());

    if (valid_ && intact) {
        ++age_;
        return Step::Use;
    }
    // Retire may raise wait_ before the test below; long-still meshes can still be rebuilt at
    // once, without the changed one.
    if (valid_) Retire();
    if (cameraStill_ < wait_) return Step::Live;

    // Worth a layer when at least half of the opaque meshes would come from it.
    size_t opaque = 0, candidates = 0;
    members_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (!Opaque(list.meshes[i])) continue;
        ++opaque;
        if (still_[i] >= wait_) {
            members_[i] = 1;
            ++candidates;
        }
    }
    // With 7 opaque meshes, 3 candidates stay live and 4 build; the zero test covers lists with no
    // opaque mesh.
    if (candidates == 0 || candidates * 2 < opaque) {
        members_.clear();
        return Step::Live;
    }
    memberCount_ = candidates;
    valid_ = true;
    age_ = 0;
    return Step::Build;
}

void WorldCachePlanner::Retire() {
    // Retiring at age 7 doubles a wait of 4 to 8; at age 8 it returns to 2.
    wait_ = age_ < kShortLife ? std::min(wait_ * 2, kLongestWait) : kShortestWait;
    valid_ = false;
    members_.clear();
    memberCount_ = 0;
}

void WorldCachePlanner::Abandon() {
    age_ = 0;
    Retire();
}

void WorldCachePlanner::Reset() { *this = WorldCachePlanner(); }

}  // namespace platform
