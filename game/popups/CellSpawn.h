#pragma once
// An empty list cell: a kind, its picture and a price, with nothing to fill yet.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class CellSpawn : public engine::Behaviour {
public:
    void Init();

    std::int32_t _idx = 0;
    engine::Ref<engine::Image> _imgIcon;
    std::int32_t _price = 0;
};
