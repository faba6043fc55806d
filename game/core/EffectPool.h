#pragma once
// The pool of VfxEffect copies; its templates (`_modelInfos`) are set in the scene.
#include "core/ObjectPool.h"
#include "mainscreen/VfxEffect.h"

class EffectPool : public ObjectPool<VfxEffect> {};
