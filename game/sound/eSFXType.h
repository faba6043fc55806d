#pragma once
// The effect mixer's snapshots: audible ("Play") or silent ("Mute").
#include <cstdint>

namespace Qo {

enum class eSFXType : std::int32_t { PLAY = 0, MUTE = 1 };

}  // namespace Qo
