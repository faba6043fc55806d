#pragma once
// The icon above an animal. Filled in by the game's world code.
#include "engine/core/Component.h"

class ActorIcon : public engine::Behaviour {};
