#pragma once
// A picture (by registered name) or, without one, a plain colour rectangle with optional
// rounded corners. fillAmount shows the left part only (gauges).
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Pictures.h"

namespace engine {

class Image : public Graphic {
public:
    Sprite sprite;          // a registered picture name; empty for a plain rectangle
    float fillAmount = 1;   // 0..1, horizontal from the left
    float cornerRadius = 0; // canvas units, plain rectangles only

    // Sizes the rect to the picture's own size (nothing without a registered picture).
    void SetNativeSize();
    void Emit(DrawList& list, const GraphicPlacement& at) const override;
    glm::vec2 PreferredSize(float widthLimit) const override;
};

}  // namespace engine
