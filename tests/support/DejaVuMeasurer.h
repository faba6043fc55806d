#pragma once
// Measures text as the app's font (DejaVu Sans, regular and bold) lays it out, from the
// font's own advance widths for printable ASCII, without opening the font: layout tests
// then see the widths the window will show. Characters outside ASCII count as one em.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"

class DejaVuMeasurer final : public engine::TextMeasurer {
public:
    glm::vec2 Measure(const std::string& utf8, float fontSize, bool bold) override;
};
