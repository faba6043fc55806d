/*
 * Turns a popup kind into text through a table that must keep the enumeration's order.
 */
#include "popups/PopupType.h"

#include <array>
#include <string_view>

namespace Qo {

std::string PopupTypeName(PopupType type) {
    static constexpr std::array<std::string_view, 13> kNames = {
        "PopupNone", "PopupBase", "PopupShop", "PopupBuild", "PopupSpin", "PopupAnimal", "PopupEgg",
        "PopupBoxGacha", "PopupItemReward", "PopupSetting", "PopupAd", "PopupAnimalSend", "Max",
    };
    // Kinds start at -1, hence the shift: PopupShop (1) reads entry 2, while 50 falls outside and
    // gives "50".
    const int index = static_cast<int>(type) + 1;
    if (index >= 0 && index < int(kNames.size())) return std::string(kNames[size_t(index)]);
    return std::to_string(static_cast<int>(type));
}

}  // namespace Qo
