#pragma once
// The small screen-space widget above a creature: a tappable coin, heart or jewel (Click), an
// income gauge that fills and pays by itself (Auto), or the incubation countdown of the egg
// stand (Timer), which turns into the hatch button when the time is up. One class serves all
// kinds; Init chooses the kind each time. Icons are pooled ("Icon" in the icon pool); the
// creature that rents one positions it and gives it back.
//
// Template set-up (assets/templates/Icon.json): "_sldAuto" the gauge's Slider, "_btnIcon" the
// object with the Button, "_timerIcon" the countdown object, "_hearEffect" the burst (a
// ParticleSystem), "_txtTimer" the countdown text, "_imgIcon" the currency picture, "_totalCoin"
// the gauge's income text.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "world/GameEnums.h"

struct CharacterSpec;

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

class ActorIcon : public engine::Behaviour {
public:
    eIconEvenyType eIconType = eIconEvenyType::None;
    eIconCurrency eCurrencyType = eIconCurrency::Coin;
    engine::Ref<engine::Slider> _sldAuto;
    engine::Ref<engine::GameObject> _btnIcon;
    engine::Ref<engine::GameObject> _timerIcon;
    engine::Ref<engine::GameObject> _hearEffect;
    engine::Ref<engine::Text> _txtTimer;
    engine::Ref<engine::Image> _imgIcon;
    std::function<void(engine::Slider*)> _autoAction;
    std::function<void()> _clickAction;
    engine::Ref<engine::Text> _totalCoin;
    int _idx = 0;  // stage whose income the gauge shows

    // Makes the icon into kind `type` of currency `curType`: hides the button, gauge and
    // timer, drops the old actions and button listeners, then shows what the kind needs. A
    // Timer icon takes its countdown step at once.
    void Init(eIconEvenyType type, eIconCurrency curType, std::function<void(engine::Slider*)> autoActoin = {},
              std::function<void()> clickAction = {}, int idx = 0);
    // An Auto icon shows the income of one automatic payment of stage _idx.
    void ChangeTotalGold();
    // Auto: runs the automatic action with the gauge. Timer, while an egg incubates: shows the
    // whole seconds left, and becomes the hatch button once they are below zero. A wait longer
    // than a whole incubation (the clock went back) is cut to twelve hours from now.
    void Update() override;
    void OnClickIcon() {}
    // Hatches the incubating egg: draws the kind, places it, saves it, and turns back into
    // the egg stand's egg-buying button. In a full park the tap is refused ("The park is
    // full") and the egg stays ready on the stand.
    void OnClickIncubator();

    // The hatch draw for stage `type` over the animal table's EggProd weights; nullptr when
    // the table has no row for the stage.
    static std::shared_ptr<const CharacterSpec> RandomValue(int type);
    // The draw itself: `unit` in 0..1 picks a row by weight (a run past the end picks the last).
    static std::shared_ptr<const CharacterSpec> PickByEggProd(const std::vector<std::shared_ptr<const CharacterSpec>>& rows,
                                                              float unit);
};
