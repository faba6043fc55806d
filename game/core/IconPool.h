#pragma once
// The pool of ActorIcon copies; its templates (`_modelInfos`) are set in the scene.
#include "core/ObjectPool.h"
#include "world/ActorIcon.h"

class IconPool : public ObjectPool<ActorIcon> {};
