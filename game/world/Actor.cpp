#include "world/Actor.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(Actor, engine::Behaviour) {
    t.Field("_idx", &Actor::_idx);
    t.Field("_chaidx", &Actor::_chaidx);
}

void Actor::CreateIcon(eIconEvenyType, eIconCurrency) {}
