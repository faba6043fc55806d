#pragma once
// Which of a frame's opaque meshes come from the cached layer of the world.
//
// Most of a park stands still between frames. The renderer draws the opaque meshes that have
// not changed for a few frames once (into the window, whose colour and depth it then copies to
// an offscreen target), and later frames copy that target in place of the clear and draw live
// only the rest: the opaque meshes that
// changed, the translucent ones, the particles and the UI. WorldCachePlanner decides, frame by
// frame, whether the layer is used as it is, drawn anew, or not used at all; it knows no GL.
//
// A mesh is known by its index in DrawList::meshes (the engine lists its renderers in a stable
// order) and compared by value: an entry whose mesh, model matrix and colour are bit-for-bit
// those of the same index in the last frame has stood still, whatever object it came from.
// The layer holds pixels only for one camera (every field of CameraSetup, the clear colour
// among them) and one screen size; any change there, or to one of its meshes, retires it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

namespace platform {

// Meshes with at least this alpha are opaque: depth-tested and written, not blended.
constexpr float kOpaqueAlpha = 0.999f;

class WorldCachePlanner {
public:
    enum class Step {
        Live,   // draw every mesh as usual: clear, then all of them
        Build,  // draw the cached meshes into the layer, copy it, then the live ones
        Use,    // copy the layer as it is, then the live ones
    };

    // Frames in a row a mesh and the camera stay unchanged before they go into the layer.
    // A frame that draws the layer costs about a copy more than one without it, and each frame
    // that copies it saves most of the world: a layer pays once it has been used a frame or two.
    // One retired after fewer than kShortLife uses doubles the wait (up to kLongestWait), so
    // that a scene that keeps changing is drawn live rather than rebuilt every few frames; one
    // that lived longer sets it back to kShortestWait.
    static constexpr int kShortestWait = 2;
    static constexpr int kLongestWait = 64;
    static constexpr int kShortLife = 8;

    // The step for this frame's list (with a camera); call once a frame. After Build or Use,
    // cached(i) tells the meshes the layer holds.
    Step Plan(const engine::DrawList& list);
    // The layer could not be drawn after a Build (no target): the frame is drawn live and
    // the next Build waits as after a short life.
    void Abandon();
    // Forgets the layer and every mesh's history.
    void Reset();

    bool cached(size_t index) const { return index < members_.size() && members_[index] != 0; }
    size_t cachedCount() const { return memberCount_; }
    int wait() const { return wait_; }

private:
    void Retire();

    bool hasPrevious_ = false;
    engine::CameraSetup camera_;
    glm::ivec2 screen_{0};
    int cameraStill_ = 0;                 // frames in a row with this camera and screen
    std::vector<engine::MeshDraw> previous_;  // last frame's meshes
    std::vector<std::uint16_t> still_;    // per index: frames in a row its entry stayed the same
    std::vector<char> members_;           // per index: in the layer
    size_t memberCount_ = 0;
    bool valid_ = false;                  // the layer holds the members for camera_ and screen_
    int age_ = 0;                         // frames the layer has been used since it was built
    int wait_ = kShortestWait;
};

}  // namespace platform
