/*
 * Turns touch or mouse input into movement of the camera rig and zoom of the virtual camera.
 * Update first glides the rig to its target, or levels it when there is none, then passes control
 * to the touch or the mouse handler. Both handlers share PanCamera and ZoomCamera, which keep the
 * results within fixed bounds. Gestures span several frames, so the last pointer position, pinch
 * points and orbit start are kept in fields between calls.
 */
#include "world/CameraController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraView.h"
#include "popups/PopupManager.h"

IDLEPARK_REGISTER_COMPONENT(CameraController, engine::Behaviour) {
    t.Field("_trTarget", &CameraController::_trTarget);
    t.Field("cam", &CameraController::cam);
    t.Field("_virCam", &CameraController::_virCam);
}

namespace {

// Straight interpolation of the components, normalised (the shorter way round).
glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative avoids the long way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

}  // namespace

void CameraController::Start() {
    _newRotation = transform()->rotation();
    initPanPosition = transform()->position();
    lastPanPosition = transform()->position();
}

void CameraController::Update() {
    if (Qo::PopupManager::Instance()->IsActive) return;
    const float step = engine::Time::deltaTime() * 3.0f;
    engine::Transform* rig = transform();
    // At 60 frames a second step is 0.05, so the rig covers 5% of the remaining way each frame and
    // slows as it nears the target. The clamp stops a frame longer than a third of a second from
    // overshooting.
    if (_trTarget) {
        const glm::vec3 from = rig->position();
        rig->SetPosition(from + (_trTarget->position() - from) * std::clamp(step, 0.0f, 1.0f));
    } else {
        // Without a target the rig turns back to no rotation, and the angles are cleared so the
        // next orbit starts from zero.
        xAngle = yAngle = 0;
        rig->SetRotation(Nlerp(rig->rotation(), glm::quat(1, 0, 0, 0), step));
    }
    // The desktop has no touch screen: the mouse path.
    if (engine::Input::touchSupported()) HandleTouch();
    else HandleMouse();
}

void CameraController::HandleTouch() {
    const int count = engine::Input::touchCount();
    if (count == 2) {
        const std::array<glm::vec2, 2> now = {engine::Input::GetTouch(0).position, engine::Input::GetTouch(1).position};
        // The first frame of a pinch has no earlier distance to compare and only records the
        // points. Later, fingers moving from 200 to 250 pixels apart narrow the view by 5 degrees.
        if (wasZoomingLastFrame) {
            const float offset = glm::distance(now[0], now[1]) - glm::distance(lastZoomPositions[0], lastZoomPositions[1]);
            ZoomCamera(offset, ZoomSpeedTouch);
        }
        lastZoomPositions = now;
        wasZoomingLastFrame = true;
        return;
    }
    if (count != 1) {
        wasZoomingLastFrame = false;
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    const glm::vec3 at(touch.position, 0.0f);
    if (_trTarget) {
        // Orbit: the whole width turns 180 degrees, the whole height tilts -90.
        if (touch.phase == engine::TouchPhase::Began) {
            firstpoint = at;
            xAngTemp = xAngle;
            yAngTemp = yAngle;
        } else if (touch.phase == engine::TouchPhase::Moved) {
            secondpoint = at;
            // Angles are measured from where the gesture began, not summed per frame: on a screen
            // 1000 pixels wide, 250 pixels to the right add 45 degrees to xAngTemp.
            xAngle = xAngTemp + (secondpoint.x - firstpoint.x) * 180.0f / float(engine::Screen::width());
            yAngle = yAngTemp + (secondpoint.y - firstpoint.y) * -90.0f / float(engine::Screen::height());
            transform()->SetRotation(engine::QuatFromEuler({yAngle, xAngle, 0.0f}));
        }
        return;
    }
    wasZoomingLastFrame = false;
    if (touch.phase == engine::TouchPhase::Began) {
        lastPanPosition = at;
        // A move by a finger with another id is passed over, so a pan follows a single finger.
        panFingerId = touch.fingerId;
    } else if (touch.fingerId == panFingerId && touch.phase == engine::TouchPhase::Moved) {
        PanCamera(at);
    }
}

void CameraController::HandleMouse() {
    if (engine::Input::GetMouseButtonDown(0)) lastPanPosition = engine::Input::mousePosition();
    else if (engine::Input::GetMouseButton(0)) PanCamera(engine::Input::mousePosition());
    ZoomCamera(engine::Input::GetAxis("Mouse ScrollWheel"), ZoomSpeedMouse);
}

void CameraController::PanCamera(const glm::vec3& newPanPosition) {
    // Old minus new moves the rig against the drag, so the ground seems to follow the pointer.
    const glm::vec3 drag = lastPanPosition - newPanPosition;
    const glm::vec3 v = cam ? cam->ScreenToViewportPoint(drag)
                            : glm::vec3(drag.x / float(engine::Screen::width()), drag.y / float(engine::Screen::height()), 0.0f);
    // Panning slows as the view narrows: a drag over a quarter of the width moves the rig 12.5
    // units at 50 degrees, but 6.25 at 25.
    const float k = (_virCam ? _virCam->fieldOfView : 50.0f) / 50.0f;
    engine::Transform* rig = transform();
    glm::vec3 p = rig->position() + glm::vec3(v.x * PanSpeed * k, 0.0f, v.y * PanSpeed * 2.0f * k);
    p.x = std::clamp(p.x, BoundsX[0], BoundsX[1]);
    p.z = std::clamp(p.z, BoundsZ[0], BoundsZ[1]);
    rig->SetPosition(p);
    // Updated even when the bounds stopped the rig, so dragging back takes effect at once.
    lastPanPosition = newPanPosition;
}

void CameraController::ZoomCamera(float offset, float speed) {
    if (offset == 0 || !_virCam) return;
    _virCam->fieldOfView = std::clamp(_virCam->fieldOfView - offset * speed, ZoomBounds[0], ZoomBounds[1]);
}
