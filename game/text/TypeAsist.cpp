/*
 * Converts enum values and integer lists to text and changes the alpha of an image.
 */
#include "text/TypeAsist.h"

#include "engine/ui/Image.h"

std::string TypeAsist::ToName(Qo::eBGMType type) {
    // Switching on the number lets values outside the enumeration reach the default branch.
    switch (static_cast<std::int32_t>(type)) {
        case 0: return "NONE";
        case 1: return "BG";
        case 2: return "MUTE";
        default: return std::to_string(static_cast<std::int32_t>(type));
    }
}

void TypeAsist::SetTransparency(engine::Image* p_image, float p_transparency) {
    if (p_image == nullptr) return;
    p_image->color.a = p_transparency;
}

std::string TypeAsist::ToIntString(std::span<const std::int32_t> value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The comma goes before every element but the first, so an empty list gives "".
        if (i) out += ',';
        out += std::to_string(value[i]);
    }
    return out;
}
