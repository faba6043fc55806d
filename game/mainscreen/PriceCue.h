#pragma once
// A price on a button that shows whether it can be paid right now. While the balance of its
// currency is below the price, the price turns red and the button greys; both come back the
// moment the balance allows it. The cue looks again only when the state store has saved a
// change (ZuData::_revision) or the price was changed. The press is untouched: a press on a
// price that cannot be paid still reaches the button, which refuses it as it always did.
//
//   {"type": "PriceCue", "_currency": 2, "_price": 100, "_label": "@.../Buy/Price", "_button": "@.../Buy"}
//   cue->SetPrice(1100);   // code that shows a price it computes
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class PriceCue : public engine::Behaviour {
public:
    int _currency = 0;  // eIconCurrency: Coin 0, Heart 1, Jewel 2
    int _price = 0;     // 0 or less: free, always payable
    engine::Ref<engine::Text> _label;    // the price text (turns red)
    engine::Ref<engine::Image> _button;  // the button's face (greys)

    static constexpr engine::Color kShortLabel{1.0f, 0.74f, 0.74f, 1.0f};

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void SetPrice(int price);
    // Whether the balance pays the price now.
    bool payable() const;
    // Whether the button shows the price as one that can be paid (what a player sees).
    bool showsPayable() const { return shown_ != 0; }

private:
    void Apply();

    engine::Color label_;   // the colours of the template, shown while the price can be paid
    engine::Color button_;
    unsigned seen_ = 0;     // the store's revision when it last looked
    int shown_ = -1;        // -1: not applied yet; 0 cannot be paid; 1 can
};
