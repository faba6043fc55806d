#pragma once
// The pool of GetGoldText copies; its templates (`_modelInfos`) are set in the scene.
#include "core/ObjectPool.h"
#include "mainscreen/GetGoldText.h"

class TextPool : public ObjectPool<GetGoldText> {};
