#pragma once
// One row of the egg popup: a habitat's egg (its picture, name and price) and what buying it
// would do now. Its button buys the egg: refused, silently and with no gold taken, while the
// park is full, while an egg incubates (from any row) or with less gold than the price.
// Bought, the egg goes on the stand, the twelve-hour countdown starts and the popup closes.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class CellEgg : public engine::Behaviour {
public:
    int _idx = 0;  // stage index of the row = entry of the registry's animal list
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::GameObject> _btnCell;
    engine::Ref<engine::Text> _txtPrice;  // the egg's price
    engine::Ref<engine::Text> _txtState;  // "Buy", "Incubating", "Stand busy" or "Park full"

    // Shows entry `idx` of the animal registry. `action` is not used.
    void Init(int idx, std::function<void(int)> action);
    void OnClickBuyEgg();
    // Puts the egg on the stand and starts the incubation.
    void CreateEgg();
};
