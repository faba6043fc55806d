/*
 * Turns pointer events on a button into scale tweens of one node. Awake caches the button, the
 * node and its rest scale; a press shrinks the node, while click, release, end of drag and a held
 * pointer's exit all meet in OnPointerClick, which starts the bounce. Each tween target is
 * computed from the cached rest scale, so interrupted or repeated tweens do not drift.
 */
#include "popups/BtnScale.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "sound/SoundManager.h"

IDLEPARK_REGISTER_COMPONENT(BtnScale, engine::Behaviour) {
    t.Field("_scaleObj", &BtnScale::_scaleObj);
    t.Field("_aniScale", &BtnScale::_aniScale);
    t.Field("_soundOff", &BtnScale::_soundOff);
}

namespace {
constexpr float kPressSeconds = 0.15f;
constexpr float kBounceStepSeconds = 0.1f;
constexpr float kPressedOffset = -0.1f;
constexpr float kOvershootOffset = 0.15f;
}  // namespace

void BtnScale::Awake() {
    _btn = GetComponent<engine::Button>();
    // _tsBtn then stays null, which OnPointerDown and ActScale test before they tween.
    if (!_btn) return;
    _tsBtn = _scaleObj ? _scaleObj.Get() : transform();
    _vecScale = _tsBtn->localScale;
}

void BtnScale::OnPointerDown(engine::PointerEventData&) {
    _touchDown = true;
    if (Qo::SoundManager* sound = Qo::SoundManager::Instance()) sound->PlaySFX("Click", false);
    if (_aniScale && _tsBtn) engine::DOScale(_tsBtn.Get(), _vecScale + kPressedOffset, kPressSeconds).SetUnscaledTime();
}

void BtnScale::OnPointerClick(engine::PointerEventData&) {
    if (_btn && !_btn->interactable) return;
    if (_aniScale) ActScale();
    _touchDown = false;
}

void BtnScale::OnPointerUp(engine::PointerEventData& p) {
    OnPointerClick(p);
    // OnPointerClick returns before clearing the flag when the button is not interactable, so the
    // release clears it here.
    _touchDown = false;
}

// A mouse pointer that only passes over the button is not a press: it leaves without a bounce.
// A pointer that pressed it and slides off bounces it back as a release does.
void BtnScale::OnPointerExit(engine::PointerEventData& p) {
    if (_touchDown) OnPointerClick(p);
}

void BtnScale::OnEndDrag(engine::PointerEventData& p) { OnPointerClick(p); }

void BtnScale::OnDrag(engine::PointerEventData&) {}

void BtnScale::ActScale() {
    if (!_tsBtn) return;
    engine::Transform* node = _tsBtn.Get();
    // The press tween or an earlier bounce may still be running, and two tweens would write the
    // same scale.
    engine::DOKill(node, false);
    engine::DOSequence()
        .Append(engine::DOScale(node, _vecScale + kOvershootOffset, kBounceStepSeconds))
        .Append(engine::DOScale(node, _vecScale + kPressedOffset, kBounceStepSeconds))
        .Append(engine::DOScale(node, _vecScale, kBounceStepSeconds))
        .SetUnscaledTime();
}
