#include "world/ActorIcon.h"

#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(ActorIcon, engine::Behaviour) {}
