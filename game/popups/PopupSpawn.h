#pragma once
// An empty popup behaviour: its start and frame steps do nothing.
#include "engine/core/Component.h"

class PopupSpawn : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
};
