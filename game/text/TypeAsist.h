#pragma once
// Static helpers over types: the audio channel name of a music kind, the transparency of a UI
// image and a comma-joined list of integers. Stateless.
#include <cstdint>
#include <span>
#include <string>

#include "sound/eBGMType.h"

namespace engine {
class Image;
}  // namespace engine


class TypeAsist {
public:
    // "BG" for BG, otherwise the value's own name ("NONE", "MUTE"); the decimal text of a
    // number outside the enumeration.
    static std::string ToName(Qo::eBGMType type);
    // The image keeps its red, green and blue; its alpha becomes `p_transparency`. Nothing for
    // an absent image.
    static void SetTransparency(engine::Image* p_image, float p_transparency);
    // The integers as decimal text joined with "," and no blanks: {1, 20, -3} -> "1,20,-3".
    static std::string ToIntString(std::span<const std::int32_t> value);
};
