#pragma once
// The player's look around the park: one finger (or the mouse) drags the camera rig over the
// ground, two fingers pinch and the wheel zooms the park's virtual camera. With a follow
// target the rig glides towards it and one finger orbits the view instead. Nothing moves
// while a popup is open.
//
// The rig is this object; the park's virtual camera (`_virCam`) is a child of it, so moving or
// turning the rig moves the view.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/MonoSingleton.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class Camera;
class CameraView;
}  // namespace engine

class CameraController : public MonoSingleton<CameraController> {
public:
    static constexpr float PanSpeed = 50;
    static constexpr float ZoomSpeedTouch = 0.1f;  // degrees per pixel of pinch distance change
    static constexpr float ZoomSpeedMouse = 10;    // degrees per unit of "Mouse ScrollWheel"
    static constexpr float BoundsX[2] = {-50, 50};
    static constexpr float BoundsZ[2] = {-10, 100};
    static constexpr float ZoomBounds[2] = {10, 70};

    engine::Ref<engine::Transform> _trTarget;  // follow target; none: pan mode
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::CameraView> _virCam;
    glm::vec3 initPanPosition{0.0f};
    glm::vec3 lastPanPosition{0.0f};  // pointer position of the previous pan step (pixels)
    int panFingerId = 0;
    bool wasZoomingLastFrame = false;
    std::array<glm::vec2, 2> lastZoomPositions{};
    glm::vec3 _rotateStartPosition{0.0f};
    glm::vec3 _rotateCurrentPosition{0.0f};
    glm::quat _newRotation{1, 0, 0, 0};
    glm::quat _targetRotation{1, 0, 0, 0};
    glm::vec3 _gap{0.0f};
    engine::Ref<engine::Transform> _cameraVector;
    glm::vec3 firstpoint{0.0f};   // where an orbit gesture began
    glm::vec3 secondpoint{0.0f};  // where it is now
    float xAngle = 0;             // degrees about the vertical axis
    float yAngle = 0;             // degrees about the horizontal axis
    float xAngTemp = 0;
    float yAngTemp = 0;

    void Start() override;
    void Update() override;

    void HandleTouch();
    void HandleMouse();
    // Moves the rig by the drag from lastPanPosition to `newPanPosition` (screen pixels).
    void PanCamera(const glm::vec3& newPanPosition);
    // Narrows the field of view by offset x speed (a positive offset zooms in), within ZoomBounds.
    void ZoomCamera(float offset, float speed);
};
