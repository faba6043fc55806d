#pragma once
// Puts its camera (the Camera on the same object) at the live CameraView: position, rotation
// and field of view, every frame in the Animate phase. When the live view changes, the camera
// eases from where it is to the new view over `blendTime` seconds (ease-in-out; the new view
// may move meanwhile, the blend follows it). A view change during a blend starts a new blend
// from the camera's pose at that moment. The first view the brain sees is taken at once
// (also in Start, so the first frame is drawn from it), as is any view after a time with none;
// with no live view the camera stays where it is.
//   {"name": "Main Camera", "tag": "MainCamera", "components": [
//     {"type": "Camera"}, {"type": "CameraBrain", "blendTime": 0.5}]}
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class CameraView;

class CameraBrain : public Behaviour {
public:
    float blendTime = 0.5f;        // seconds; 0 or less cuts
    bool ignoreTimeScale = false;  // blend with real time instead of game time

    // The view the camera shows or is blending to; none when no view is active.
    CameraView* liveView() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }

    // Takes the live view's pose now, ending any blend.
    void SnapToLiveView();
    // One step of `dt` seconds (the world service calls this in the Animate phase).
    void Advance(float dt);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(const glm::vec3& position, const glm::quat& rotation, float fieldOfView);

    Ref<CameraView> live_;
    bool hadLive_ = false;  // a view was live at the last step
    bool blending_ = false;
    float elapsed_ = 0;
    glm::vec3 fromPosition_{0.0f};
    glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float fromFieldOfView_ = 60.0f;
};

}  // namespace engine
