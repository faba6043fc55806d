#pragma once
// A display cell of a drawn item: a picture and a level label. Nothing in the game makes one yet.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CellGacha : public engine::Behaviour {
public:
    int _idx = 0;
    std::string _name;
    int _type = 0;
    engine::Ref<engine::Image> _imgItem;
    engine::Ref<engine::Text> _txtLevel;
    engine::Sprite _sprItem;

    // Keeps the index, name, type and picture (not the level) and shows the picture.
    void SetInit(int uniqueIdx, int level, const std::string& name, int type, const engine::Sprite& sprItem);
    void SetItemImg();
    void ChangeGradeSprite();
    // "" for level 0, else "Lv" and the level.
    void TxtLevelUpdate(int level);
};

// A shop cell whose tap adds 10 gold.
class CellShopItem : public engine::Behaviour {
public:
    void OnClickItem();
};
