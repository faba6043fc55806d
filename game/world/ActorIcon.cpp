#include "world/ActorIcon.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(ActorIcon, engine::Behaviour) {}

void ActorIcon::Init(eIconEvenyType type, eIconCurrency curType, std::function<void(engine::Slider*)>,
                     std::function<void()>, int) {
    eIconType = type;
    eCurrencyType = curType;
}

void ActorIcon::ChangeTotalGold() {}
