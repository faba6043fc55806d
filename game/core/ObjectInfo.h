#pragma once
// One template of an object pool, edited in the scene:
//   {"_model": "#templates/Icon", "_poolCount": 3}
// The template's object name is the key callers rent it by.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

struct ObjectInfo {
    engine::Ref<engine::GameObject> _model;  // the template whose copies the pool hands out
    int _poolCount = 1;                      // copies made in advance when the pool is created

    static void Describe(engine::TypeBuilder<ObjectInfo>& t);
};
