#pragma once
// The spawner: keeps the animals of the park. Placement is filled in by the park's world code.
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/core/Object.h"
#include "world/Actor.h"

class ZuSpawn : public MonoSingleton<ZuSpawn> {
public:
    std::vector<engine::Ref<Actor>> _chaList;  // animals in the park, in the order placed
};
