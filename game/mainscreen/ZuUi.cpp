#include "mainscreen/ZuUi.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(ZuUi, engine::Behaviour) {}

void ZuUi::UpdateGold(int) {}
void ZuUi::UpdateHeart(int) {}
void ZuUi::UpdateGem(int) {}
