#pragma once
// The prize of a roulette spin, shown on top of the roulette. `_idx` is the prize kind less one
// (0 heart, 1 coin, 2 jewel, 3 penguin), `_cnt` its amount. The first tap flies currency
// pictures to the main screen's counter (the prize was paid already) or, for the penguin,
// closes the reward and the roulette and places the penguin in the park.
// Opened as Qo::PopupType::PopupItemReward.
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

class PopupItemReward : public Qo::Popup {
public:
    int _idx = 0;
    engine::Ref<engine::Image> _imgIcon;
    int _cnt = 0;
    engine::Ref<engine::Text> _txtCnt;

    void Init(int idx, int cnt);
    // The tap: the first one takes the reward, later ones do nothing.
    void OnClick();
    void Create();
    void EndEvent();
    // The back key: on the penguin's card it collects, as the tap does (closing the card would
    // leave the penguin won and never placed); on a currency card it closes the card, the
    // prize being paid already.
    void OnBackKey() override;

    bool IsTaken() const { return _isGet; }

private:
    bool _isGet = false;
};
