#include "core/TextPool.h"

#include "engine/core/TypeRegistry.h"

// The set-up field lives in the generic pool, so it is registered too.
IDLEPARK_REGISTER_COMPONENT_AS(ObjectPool<GetGoldText>, "ObjectPool<GetGoldText>", ObjectPool_GetGoldText, MonoSingleton<ObjectPool<GetGoldText>>) {
    t.Field("_modelInfos", &ObjectPool<GetGoldText>::_modelInfos);
}

IDLEPARK_REGISTER_COMPONENT(TextPool, ObjectPool<GetGoldText>) {}
