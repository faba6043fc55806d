#include "world/ZuSpawn.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(ZuSpawn, engine::Behaviour) {}
