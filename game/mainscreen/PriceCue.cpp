/*
 * Keeps a price label and its button coloured by whether the matching balance covers the price.
 * Update and SetPrice both lead to Apply, which repaints only when the answer flips.
 */
#include "mainscreen/PriceCue.h"

#include "data/ZuData.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/GameEnums.h"

IDLEPARK_REGISTER_COMPONENT(PriceCue, engine::Behaviour) {
    t.Field("_currency", &PriceCue::_currency);
    t.Field("_price", &PriceCue::_price);
    t.Field("_label", &PriceCue::_label);
    t.Field("_button", &PriceCue::_button);
}

namespace {

// The colour's grey (by luminance), a little darker, with its alpha.
engine::Color Greyed(const engine::Color& c) {
    // The weights add up to 1, so white becomes 0.82.
    const float grey = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) * 0.82f;
    return {grey, grey, grey, c.a};
}

}  // namespace

// The template colours must be taken before the first Apply; taken later, they could already be
// the red and grey.
void PriceCue::Awake() {
    if (_label) label_ = _label->color;
    if (_button) button_ = _button->color;
}

void PriceCue::OnEnable() { Apply(); }

void PriceCue::Update() {
    if (ZuData::Instance()->_revision != seen_) Apply();
}

void PriceCue::SetPrice(int price) {
    if (price == _price && shown_ != -1) return;
    _price = price;
    Apply();
}

bool PriceCue::payable() const {
    if (_price <= 0) return true;
    const ZuData* data = ZuData::Instance();
    switch (eIconCurrency(_currency)) {
        case eIconCurrency::Coin: return data->_gold >= _price;
        case eIconCurrency::Heart: return data->_heart >= _price;
        case eIconCurrency::Jewel: return data->_jewel >= _price;
        default: return true;
    }
}

void PriceCue::Apply() {
    // Recorded before the early return, or Update would call Apply again every frame after a
    // change that leaves the answer the same.
    seen_ = ZuData::Instance()->_revision;
    const int now = payable() ? 1 : 0;
    if (now == shown_) return;
    shown_ = now;
    if (_label) _label->color = now ? label_ : kShortLabel;
    if (_button) _button->color = now ? button_ : Greyed(button_);
}
