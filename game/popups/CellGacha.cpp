/*
 * Holds a display cell and a tappable shop cell. SetInit stores the item's data and pushes the
 * picture to the image, while the level label changes only through TxtLevelUpdate. The shop cell
 * logs its world position and adds its gold directly to the store.
 */
#include "popups/CellGacha.h"

#include <fmt/format.h>

#include "data/ZuData.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"

IDLEPARK_REGISTER_COMPONENT(CellGacha, engine::Behaviour) {
    t.Field("_imgItem", &CellGacha::_imgItem);
    t.Field("_txtLevel", &CellGacha::_txtLevel);
}

IDLEPARK_REGISTER_COMPONENT(CellShopItem, engine::Behaviour) {
    engine::Methods::Register<CellShopItem>("OnClickItem", &CellShopItem::OnClickItem);
}

void CellGacha::SetInit(int uniqueIdx, int, const std::string& name, int type, const engine::Sprite& sprItem) {
    _idx = uniqueIdx;
    _name = name;
    _type = type;
    _sprItem = sprItem;
    SetItemImg();
}

void CellGacha::SetItemImg() {
    if (_imgItem) _imgItem->sprite = _sprItem;
}

void CellGacha::ChangeGradeSprite() {}

void CellGacha::TxtLevelUpdate(int level) {
    if (!_txtLevel) return;
    // Level 3 gives "Lv3"; level 0 clears the text but leaves the label object active.
    _txtLevel->text = level == 0 ? std::string() : "Lv" + std::to_string(level);
}

void CellShopItem::OnClickItem() {
    const glm::vec3 p = transform()->position();
    engine::Debug::Log(fmt::format("CellShopItem: ({}, {}, {})", p.x, p.y, p.z));
    ZuData::Instance()->SaveGold(10);
}
