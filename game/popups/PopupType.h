#pragma once
// The popup kinds. Each kind 1..10 is registered with one template in the registry
// (Qo::PopupList); PopupNone is the manager's kind when nothing is open.
#include <cstdint>
#include <string>

namespace Qo {

enum class PopupType : std::int32_t {
    PopupNone = -1,
    PopupBase = 0,
    PopupShop = 1,
    PopupBuild = 2,
    PopupSpin = 3,
    PopupAnimal = 4,
    PopupEgg = 5,
    PopupBoxGacha = 6,
    PopupItemReward = 7,
    PopupSetting = 8,
    PopupAd = 9,
    PopupAnimalSend = 10,
    Max = 11,
};

// The enumerator's own name ("PopupShop", "PopupNone"); a value outside the enumeration reads
// as its number.
std::string PopupTypeName(PopupType type);

}  // namespace Qo
