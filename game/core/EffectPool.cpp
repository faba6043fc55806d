#include "core/EffectPool.h"

#include "engine/core/TypeRegistry.h"

// The set-up field lives in the generic pool, so it is registered too.
IDLEPARK_REGISTER_COMPONENT_AS(ObjectPool<VfxEffect>, "ObjectPool<VfxEffect>", ObjectPool_VfxEffect, MonoSingleton<ObjectPool<VfxEffect>>) {
    t.Field("_modelInfos", &ObjectPool<VfxEffect>::_modelInfos);
}

IDLEPARK_REGISTER_COMPONENT(EffectPool, ObjectPool<VfxEffect>) {}
