#pragma once
// A particle or currency effect. Filled in by the reward effects.
#include "engine/core/Component.h"

class VfxEffect : public engine::Behaviour {};
