#pragma once
// A floating reward amount. Filled in by the reward effects.
#include "engine/core/Component.h"

class GetGoldText : public engine::Behaviour {};
