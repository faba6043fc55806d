#include "mainscreen/VfxEffect.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(VfxEffect, engine::Behaviour) {}
