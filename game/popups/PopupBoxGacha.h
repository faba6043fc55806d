#pragma once
// The box gacha: the chest that opens on a drawn animal kind and shows how many copies the draw
// added (the copies are added by Init, before the chest opens). While the chest opens the close
// button is hidden and closing is refused; one second after the chest's "Bomb" it may close.
// `type` is the draw: 0 common (2 to 5 copies), 1 premium (5 to 12).
// Opened as Qo::PopupType::PopupBoxGacha.
//
// The opening: the chest of the draw's type (its base and lid pictures, by type) stands closed
// and shakes for its animation state; at the state's end event the lid flies open with a flash
// and the "Bomb", and the prize (its picture, name and count) rises out of the chest, all within
// the second before the close button shows. Skip plays the shaking three times faster; once the
// lid is open it puts the prize in its place at once.
#include <vector>

#include "data/CharacterSpec.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pictures.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

class PopupBoxGacha : public Qo::Popup {
public:
    static constexpr float kSkipSpeed = 3.0f;
    // Seconds from the lid's opening until the prize stands in its place.
    static constexpr float kRevealSeconds = 0.65f;

    // The opened chest at `seconds` after the lid began to open (before 0: closed).
    struct Reveal {
        float lid = 0;          // 0 closed .. 1 open (may overshoot a little)
        float flashScale = 0;   // of the flash's own size
        float flashAlpha = 0;
        float prizeRise = 0;    // 0 in the chest .. 1 in its place (may overshoot a little)
        float prizeAlpha = 0;
        float prizeScale = 0;
    };
    static Reveal RevealAt(float seconds);

    engine::Ref<engine::Image> _imgItem;
    engine::Ref<engine::Text> _txtItemName;
    engine::Ref<engine::Animator> _boxAnim;
    engine::Ref<engine::GameObject> _boxRewardEffect;  // not read
    CharacterSpec _spec;
    engine::Ref<engine::GameObject> _btnClose;
    engine::Ref<engine::Text> _txtItemCnt;

    // The chest's parts and the prize (set-up data; each may be missing).
    engine::Ref<engine::Image> _chestBase;
    engine::Ref<engine::Image> _chestLid;
    engine::Ref<engine::Image> _chestFlash;
    engine::Ref<engine::CanvasGroup> _prize;    // the prize's picture, name and count
    std::vector<engine::Sprite> _baseSprites;  // by type: common, premium
    std::vector<engine::Sprite> _lidSprites;
    float _lidLift = 40;      // units the open lid rises
    float _lidTurn = 30;      // degrees it turns about its pivot (the hinge)
    float _prizeDepth = 180;  // units below its place where the prize starts, in the chest

    void Awake() override;
    void Update() override;

    void Init(const CharacterSpec& spec, int type);
    void OnAniEvent_BeginOpenBox();
    void OnAniEvent_EndOpenBox();
    void OnClickSkip();
    void OnEventClose() override;

    bool IsOpening() const { return _isDoing; }
    bool LidOpen() const { return _revealTime >= 0; }
    int BoxType() const { return _boxType; }
    int Copies() const { return _copies; }

private:
    engine::Coroutine EndGacha();
    void ShowReveal();

    bool _isDoing = false;
    int _boxType = 0;
    int _copies = 0;
    float _revealTime = -1;  // seconds since the lid began to open; below 0 while it is shut
    glm::vec2 _lidRest{0.0f};
    glm::vec2 _prizeRest{0.0f};
};

// Sits on the chest's object next to its Animator and hands the chest's animation events to the
// box gacha above it.
class BoxGachaAnimEvents : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    void OnAnimationEvent(const std::string& name) override;
};
