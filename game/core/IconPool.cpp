#include "core/IconPool.h"

#include "engine/core/TypeRegistry.h"

// The set-up field lives in the generic pool, so it is registered too.
IDLEPARK_REGISTER_COMPONENT_AS(ObjectPool<ActorIcon>, "ObjectPool<ActorIcon>", ObjectPool_ActorIcon, MonoSingleton<ObjectPool<ActorIcon>>) {
    t.Field("_modelInfos", &ObjectPool<ActorIcon>::_modelInfos);
}

IDLEPARK_REGISTER_COMPONENT(IconPool, ObjectPool<ActorIcon>) {}
