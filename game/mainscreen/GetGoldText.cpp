#include "mainscreen/GetGoldText.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(GetGoldText, engine::Behaviour) {}
