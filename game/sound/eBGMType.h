#pragma once
// The kinds of music; each kind but NONE names a channel of the music mixer (TypeAsist::ToName).
#include <cstdint>

namespace Qo {

enum class eBGMType : std::int32_t { NONE = 0, BG = 1, MUTE = 2 };

}  // namespace Qo
