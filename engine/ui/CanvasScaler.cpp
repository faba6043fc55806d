/*
 * Works out a canvas's scale from the screen size, and has the UiSystem place the canvas again
 * when the scaler is switched on or off.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(glm::vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A zero or negative size has no usable logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // A 1080 x 960 screen against 540 x 960 gives logarithms 1 and 0; a match of 0.5 yields 2^0.5,
    // about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

void CanvasScaler::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    UiSystem* ui = Engine::CurrentOrNull() ? Engine::Current().Find<UiSystem>() : nullptr;
    // Nested canvases and objects that are not live are left alone.
    if (ui && canvas && canvas->isRootCanvas() && gameObject()->isLive()) ui->PlaceCanvas(*canvas);
}

void CanvasScaler::OnEnable() { Apply(); }
void CanvasScaler::OnDisable() { Apply(); }

IDLEPARK_REGISTER_COMPONENT(CanvasScaler, Behaviour) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace engine
