#include "core/ActorPool.h"

#include "engine/core/TypeRegistry.h"

// The set-up field lives in the generic pool, so it is registered too.
IDLEPARK_REGISTER_COMPONENT_AS(ObjectPool<Actor>, "ObjectPool<Actor>", ObjectPool_Actor, MonoSingleton<ObjectPool<Actor>>) {
    t.Field("_modelInfos", &ObjectPool<Actor>::_modelInfos);
}

IDLEPARK_REGISTER_COMPONENT(ActorPool, ObjectPool<Actor>) {}
