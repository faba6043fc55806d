#pragma once
// The icon above an animal. Filled in by the game's world code.
#include <functional>

#include "engine/core/Component.h"
#include "world/GameEnums.h"

namespace engine {
class Slider;
}

class ActorIcon : public engine::Behaviour {
public:
    eIconEvenyType eIconType = eIconEvenyType::None;
    eIconCurrency eCurrencyType = eIconCurrency::Coin;

    void Init(eIconEvenyType type, eIconCurrency curType, std::function<void(engine::Slider*)> autoActoin = {},
              std::function<void()> clickAction = {}, int idx = 0);
    void ChangeTotalGold();
};
