#pragma once
// The pool of Actor copies; its templates (`_modelInfos`) are set in the scene.
#include "core/ObjectPool.h"
#include "world/Actor.h"

class ActorPool : public ObjectPool<Actor> {};
