#pragma once
// A text label. The renderer lays the text out inside the rect with the alignment; with wrap
// on, long lines break at the rect's width. Sizes are canvas units (scaled with the canvas).
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    std::string text;  // UTF-8; "\n" breaks lines
    int fontSize = 24;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bold = false;

    // The text's own size, from the renderer's measure: the widest line by the line count.
    float preferredWidth() const { return PreferredSize(-1).x; }
    float preferredHeight() const;  // wrapped in the current rect width when wrap is on
    void Emit(DrawList& list, const GraphicPlacement& at) const override;
    glm::vec2 PreferredSize(float widthLimit) const override;
};

}  // namespace engine
