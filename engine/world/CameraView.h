#pragma once
// A pose and a field of view that the main camera can take: a "virtual camera". Views are
// switched with SetActive on their object (or SetEnabled); the live view is the active view of
// the highest priority, and among equals the one activated last. A CameraBrain on the camera
// follows the live view and blends when it changes.
//
// The pose is the view's own transform. With `follow` set, the view keeps itself at the
// target's position plus `followOffset` (world axes); with `lookAt` set, it turns to face the
// target. Either is applied in the Animate phase, before the brains.
//   {"name": "View9", "active": false, "components": [
//     {"type": "CameraView", "priority": 10, "fieldOfView": 40, "followOffset": [0, 8, -12]}]}
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

class CameraView : public Behaviour {
public:
    int priority = 10;
    float fieldOfView = 60.0f;  // vertical, degrees
    Ref<Transform> follow;
    glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
    Ref<Transform> lookAt;

    // Whether this is the view the main camera takes now (or is blending to).
    bool isLive() const;
    // Grows each time a view becomes active; the latest of equal priorities is live.
    std::uint64_t activationSerial() const { return activationSerial_; }

    // Applies `follow` and `lookAt` to the view's transform.
    void UpdatePose();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t activationSerial_ = 0;
};

}  // namespace engine
