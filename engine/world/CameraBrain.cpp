/*
 * Turns the world's choice of live view into a camera pose. Advance compares that view with the
 * remembered one, stores the camera's present pose as a blend start when they differ, and mixes
 * towards the view's pose as it stands at each step. Both Advance and SnapToLiveView write through
 * Apply, so the next blend can start from the transform and Camera themselves.
 */
#include "engine/world/CameraBrain.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraView.h"
#include "engine/world/WorldService.h"

namespace engine {
namespace {

float EaseInOut(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

void CameraBrain::Apply(const glm::vec3& position, const glm::quat& rotation, float fieldOfView) {
    Transform& t = *transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = fieldOfView;
}

void CameraBrain::SnapToLiveView() {
    WorldService& world = Engine::Current().Get<WorldService>();
    CameraView* view = world.LiveView();
    blending_ = false;
    live_ = view;
    hadLive_ = view != nullptr;
    if (!view) return;
    // The view may not have been posed by AdvanceViews yet, so follow and lookAt are applied
    // before its pose is read.
    view->UpdatePose();
    Apply(view->transform()->position(), glm::normalize(view->transform()->rotation()), view->fieldOfView);
}

void CameraBrain::Advance(float dt) {
    WorldService& world = Engine::Current().Get<WorldService>();
    CameraView* view = world.LiveView();
    if (!view) {
        live_ = nullptr;
        hadLive_ = false;
        blending_ = false;
        return;
    }
    // OnDisable clears hadLive_ but leaves live_, so this second test makes a re-enabled brain cut
    // to its view, even an unchanged one.
    if (view != live_.Get() || !hadLive_) {
        blending_ = hadLive_ && blendTime > 0.0f;
        if (blending_) {
            const Transform& t = *transform();
            Camera* cam = GetComponent<Camera>();
            fromPosition_ = t.position();
            fromRotation_ = glm::normalize(t.rotation());
            fromFieldOfView_ = cam ? cam->fieldOfView : view->fieldOfView;
            elapsed_ = 0;
        }
        live_ = view;
        hadLive_ = true;
    }

    glm::vec3 position = view->transform()->position();
    glm::quat rotation = glm::normalize(view->transform()->rotation());
    float fieldOfView = view->fieldOfView;
    if (blending_) {
        elapsed_ += std::max(dt, 0.0f);
        // Frame times that add up to the blend time end it, whatever their rounding.
        float progress = elapsed_ >= blendTime * (1.0f - 1e-5f) ? 1.0f : elapsed_ / blendTime;
        // With blendTime 0.5 and elapsed_ 0.125, progress is 0.25 and eased 0.15625, so a field of
        // view going from 60 to 40 reads 56.875. A blendTime set to 0 during a blend gives
        // progress 1 without dividing.
        float eased = EaseInOut(progress);
        position = glm::mix(fromPosition_, position, eased);
        rotation = glm::slerp(fromRotation_, rotation, eased);
        fieldOfView = fromFieldOfView_ + (fieldOfView - fromFieldOfView_) * eased;
        if (progress >= 1.0f) blending_ = false;
    }
    Apply(position, rotation, fieldOfView);
}

void CameraBrain::Start() { SnapToLiveView(); }

void CameraBrain::OnEnable() { Engine::Current().Get<WorldService>().brains.Add(*this); }

void CameraBrain::OnDisable() {
    blending_ = false;
    hadLive_ = false;
    if (auto* world = Engine::Current().Find<WorldService>()) world->brains.Remove(*this);
}

IDLEPARK_REGISTER_COMPONENT(CameraBrain, Behaviour) {
    t.Field("blendTime", &CameraBrain::blendTime);
    t.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace engine

