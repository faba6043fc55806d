#pragma once
// Sets the scale factor of the Canvas on the same object. With ScaleWithScreenSize the canvas
// is laid out at the reference resolution and scaled to the screen: the scale is
// 2^lerp(log2(width / refWidth), log2(height / refHeight), matchWidthOrHeight), so 0 fits the
// width and 1 the height. The scale follows the screen at every layout pass; switching the
// scaler off and on applies it at once. A disabled scaler leaves the canvas at scale 1.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                     // ConstantPixelSize
    glm::vec2 referenceResolution{540, 960};  // ScaleWithScreenSize
    float matchWidthOrHeight = 0;              // 0 width .. 1 height

    float ComputeScaleFactor(glm::vec2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
};

}  // namespace engine
