#pragma once
// An animal of the park. The walking and tapping behaviour is filled in by the park's world code.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "world/GameEnums.h"

class ActorIcon;

class Actor : public engine::Behaviour {
public:
    int _idx = 0;                        // stage index of the animal kind
    int _chaidx = 0;                     // kind index within the stage
    engine::Ref<ActorIcon> _actorIcon;   // the icon above it, or empty

    // Gives the animal an icon of this event kind and currency.
    virtual void CreateIcon(eIconEvenyType type, eIconCurrency currency);
};
