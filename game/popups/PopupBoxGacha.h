#pragma once
// The box gacha: the chest that opens on a drawn animal kind and shows how many copies the draw
// added (the copies are added by Init, before the chest opens). While the chest opens the close
// button is hidden and closing is refused; one second after the chest's "Bomb" it may close.
// `type` is the draw: 0 common (2 to 5 copies), 1 premium (5 to 12).
// Opened as Qo::PopupType::PopupBoxGacha.
#include <vector>

#include "data/CharacterSpec.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

class PopupBoxGacha : public Qo::Popup {
public:
    static constexpr float kSkipSpeed = 3.0f;

    engine::Ref<engine::Image> _imgItem;
    engine::Ref<engine::Text> _txtItemName;
    engine::Ref<engine::Animator> _boxAnim;
    engine::Ref<engine::GameObject> _boxRewardEffect;  // not read
    CharacterSpec _spec;
    engine::Ref<engine::GameObject> _btnClose;
    engine::Ref<engine::Text> _txtItemCnt;

    void Init(const CharacterSpec& spec, int type);
    void OnAniEvent_BeginOpenBox();
    void OnAniEvent_EndOpenBox();
    void OnClickSkip();
    void OnEventClose() override;

    bool IsOpening() const { return _isDoing; }
    int BoxType() const { return _boxType; }
    int Copies() const { return _copies; }

private:
    engine::Coroutine EndGacha();

    bool _isDoing = false;
    int _boxType = 0;
    int _copies = 0;
};

// Sits on the chest's object next to its Animator and hands the chest's animation events to the
// box gacha above it.
class BoxGachaAnimEvents : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    void OnAnimationEvent(const std::string& name) override;
};
