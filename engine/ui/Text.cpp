/*
 * Turns a label into one draw item and estimates the room it needs. Emit hands over the whole
 * string and the rect. PreferredSize works in unscaled canvas units, one "\n" line at a time.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderService.h"

namespace engine {

void Text::Emit(DrawList& list, const GraphicPlacement& at) const {
    if (text.empty()) return;
    UiItem item;
    item.kind = UiItem::Kind::Text;
    item.text.text = text;
    item.text.min = at.min;
    item.text.size = at.size;
    // The placement scale brings the font to screen size: 24 at scale 2 is 48.
    item.text.fontSize = float(fontSize) * at.scale;
    item.text.color = Resolve(color, at);
    item.text.alignment = alignment;
    item.text.wrap = wrap;
    item.text.bold = bold;
    list.ui.push_back(std::move(item));
}

glm::vec2 Text::PreferredSize(float widthLimit) const {
    const RenderService& render = Engine::Current().Get<RenderService>();
    float width = 0, height = 0;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A blank line is measured as a space so that it still adds height; its width counts as 0
        // below.
        glm::vec2 m = render.MeasureText(line.empty() ? std::string(" ") : line, float(fontSize), bold);
        float lines = 1;
        if (wrap && widthLimit > 0 && m.x > widthLimit) {
            // An estimate from width alone: 250 units in a limit of 100 count as 3 lines.
            lines = std::ceil(m.x / widthLimit);
            m.x = widthLimit;
        }
        width = std::max(width, line.empty() ? 0.0f : m.x);
        height += m.y * lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return {width, height};
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    // A limit of -1 turns the wrapping estimate off.
    return PreferredSize(rt && wrap ? rt->rect().width : -1.0f).y;
}

IDLEPARK_REGISTER_COMPONENT(Text, Graphic) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("bold", &Text::bold);
}

}  // namespace engine
