/*
 * Runs the opening of a gacha chest from the draw until the popup may be closed. Init draws and
 * saves the copies and starts the chest animation, while the reveal clock `_revealTime` stays at
 * -1. The animation's end event, passed on by BoxGachaAnimEvents, sets the clock to 0; Update then
 * advances it and ShowReveal turns it into a pose through RevealAt. EndGacha runs beside the
 * reveal and clears `_isDoing`, which until then makes OnEventClose refuse.
 */
#include "popups/PopupBoxGacha.h"

#include <algorithm>
#include <string>

#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Methods.h"
#include "sound/SoundManager.h"
#include "world/ZuRes.h"

IDLEPARK_REGISTER_COMPONENT(PopupBoxGacha, Qo::Popup) {
    t.Field("_imgItem", &PopupBoxGacha::_imgItem);
    t.Field("_txtItemName", &PopupBoxGacha::_txtItemName);
    t.Field("_boxAnim", &PopupBoxGacha::_boxAnim);
    t.Field("_boxRewardEffect", &PopupBoxGacha::_boxRewardEffect);
    t.Field("_btnClose", &PopupBoxGacha::_btnClose);
    t.Field("_txtItemCnt", &PopupBoxGacha::_txtItemCnt);
    t.Field("_chestBase", &PopupBoxGacha::_chestBase);
    t.Field("_chestLid", &PopupBoxGacha::_chestLid);
    t.Field("_chestFlash", &PopupBoxGacha::_chestFlash);
    t.Field("_prize", &PopupBoxGacha::_prize);
    t.Field("_baseSprites", &PopupBoxGacha::_baseSprites);
    t.Field("_lidSprites", &PopupBoxGacha::_lidSprites);
    t.Field("_lidLift", &PopupBoxGacha::_lidLift);
    t.Field("_lidTurn", &PopupBoxGacha::_lidTurn);
    t.Field("_prizeDepth", &PopupBoxGacha::_prizeDepth);
    engine::Methods::Register<PopupBoxGacha>("OnClickSkip", &PopupBoxGacha::OnClickSkip);
}

IDLEPARK_REGISTER_COMPONENT(BoxGachaAnimEvents, engine::Behaviour) {}

namespace {

constexpr float kDoneDelay = 1.0f;
// The reveal's timeline, in seconds after the lid began to open.
constexpr float kLidSeconds = 0.25f;
constexpr float kFlashSeconds = 0.6f;
constexpr float kPrizeStart = 0.15f;

// The share of a step from `start` lasting `length` done at `t`, clamped to 0..1.
float Progress(float t, float start, float length) { return std::clamp((t - start) / length, 0.0f, 1.0f); }

// Gives null both for a missing component and for one whose transform is not a RectTransform;
// callers then leave that part where it is.
engine::RectTransform* RectOf(engine::Component* c) {
    return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
}

}  // namespace

// Works out the whole pose from the time alone, so a moment can be shown directly, as OnClickSkip
// does with the last one. A negative time leaves each value at 0: lid shut, flash and prize
// invisible.
PopupBoxGacha::Reveal PopupBoxGacha::RevealAt(float seconds) {
    Reveal r;
    if (seconds < 0) return r;
    r.lid = engine::EvaluateEase(engine::Ease::OutBack, Progress(seconds, 0, kLidSeconds));
    const float flash = Progress(seconds, 0, kFlashSeconds);
    r.flashScale = flash >= 1 ? 0 : 0.3f + 1.2f * engine::EvaluateEase(engine::Ease::OutQuad, flash);
    // The flash brightens over the first 15 % of its 0.6 s, that is 0.09 s, and then fades. At 0.3
    // s `flash` is 0.5 and alpha is 1 - 0.35 / 0.85, about 0.59.
    r.flashAlpha = flash >= 1 ? 0 : flash < 0.15f ? flash / 0.15f : 1 - (flash - 0.15f) / 0.85f;
    // The prize uses the 0.5 s from 0.15 to 0.65, so it ends exactly at kRevealSeconds. It is
    // fully opaque after 30 % of that, at 0.3 s.
    const float prize = Progress(seconds, kPrizeStart, kRevealSeconds - kPrizeStart);
    r.prizeRise = engine::EvaluateEase(engine::Ease::OutBack, prize);
    r.prizeAlpha = std::min(1.0f, prize / 0.3f);
    r.prizeScale = 0.3f + 0.7f * engine::EvaluateEase(engine::Ease::OutQuad, prize);
    return r;
}

void PopupBoxGacha::Awake() {
    Popup::Awake();
    // The rest positions must be read before the first ShowReveal, which places lid and prize
    // relative to them; read later, a shifted position would become the rest.
    if (auto* lid = RectOf(_chestLid.Get())) _lidRest = lid->anchoredPosition;
    if (auto* prize = RectOf(_prize.Get())) _prizeRest = prize->anchoredPosition;
    ShowReveal();
}

void PopupBoxGacha::Update() {
    if (_revealTime < 0 || _revealTime >= kRevealSeconds) return;
    // Capped so that the last step draws exactly the finished pose; the test above then ends the
    // updates.
    _revealTime = std::min(kRevealSeconds, _revealTime + engine::Time::deltaTime());
    ShowReveal();
}

void PopupBoxGacha::ShowReveal() {
    const Reveal r = RevealAt(_revealTime);
    if (auto* lid = RectOf(_chestLid.Get())) {
        lid->SetAnchoredPosition(_lidRest + glm::vec2(0.0f, _lidLift * r.lid));
        lid->SetLocalEulerAngles({0.0f, 0.0f, _lidTurn * r.lid});
    }
    if (engine::Image* flash = _chestFlash.Get()) {
        flash->transform()->localScale = glm::vec3(r.flashScale, r.flashScale, 1.0f);
        flash->color.a = r.flashAlpha;
        flash->gameObject()->SetActive(r.flashAlpha > 0);
    }
    if (engine::CanvasGroup* prize = _prize.Get()) {
        prize->alpha = r.prizeAlpha;
        prize->transform()->localScale = glm::vec3(r.prizeScale, r.prizeScale, 1.0f);
        if (auto* rect = RectOf(prize)) rect->SetAnchoredPosition(_prizeRest - glm::vec2(0.0f, _prizeDepth * (1 - r.prizeRise)));
    }
}

void PopupBoxGacha::Init(const CharacterSpec& spec, int type) {
    _spec = spec;
    _boxType = type;
    int copies = 0;
    if (type == 1) {
        // Range leaves out its upper bound, so this gives 5 to 12.
        copies = engine::Random::Range(5, 13);
        if (_boxAnim) _boxAnim->Play("Chest_Reward_Open");
    } else if (type == 0) {
        copies = engine::Random::Range(2, 6);
        if (_boxAnim) _boxAnim->Play("Chest_Common_Open");
    }
    _copies = copies;
    const size_t look = type == 1 ? 1 : 0;
    if (_chestBase && look < _baseSprites.size()) _chestBase->sprite = _baseSprites[look];
    if (_chestLid && look < _lidSprites.size()) _chestLid->sprite = _lidSprites[look];
    // Shuts the chest before it is shown, also when an earlier opening left the clock at its end.
    _revealTime = -1;
    ShowReveal();
    if (_txtItemCnt) _txtItemCnt->text = "x" + std::to_string(copies);
    ZuData::Instance()->SaveUpgradeData(spec.Rno, spec.ChaIdx, copies);

    if (_imgItem) {
        const AnimalInfo* info = ZuRes::Instance()->GetAnimalResourceInfo(spec.Rno);
        if (info && spec.ChaIdx >= 0 && size_t(spec.ChaIdx) < info->_allAnimal.size())
            _imgItem->sprite = info->_allAnimal[size_t(spec.ChaIdx)];
    }
    if (_txtItemName) _txtItemName->text = spec.Name;
    _isDoing = true;
    gameObject()->SetActive(true);
    if (_btnClose) _btnClose->SetActive(false);
}

void PopupBoxGacha::OnAniEvent_BeginOpenBox() {}

void PopupBoxGacha::OnAniEvent_EndOpenBox() {
    // Undoes the faster speed that OnClickSkip may have set for the shaking.
    if (_boxAnim) _boxAnim->speed = 1;
    _revealTime = 0;
    ShowReveal();
    StartCoroutine(EndGacha());
}

engine::Coroutine PopupBoxGacha::EndGacha() {
    Qo::SoundManager::Instance()->PlaySFX("Bomb", false);
    // This wait outlasts the 0.65 s reveal, so the prize stands in its place before closing is
    // allowed. A skip does not shorten it.
    co_await engine::WaitForSeconds(kDoneDelay);
    if (_btnClose) _btnClose->SetActive(true);
    _isDoing = false;
}

void PopupBoxGacha::OnClickSkip() {
    if (LidOpen()) {
        // Jumping to the end also stops Update, whose range excludes kRevealSeconds.
        _revealTime = kRevealSeconds;
        ShowReveal();
        return;
    }
    if (_boxAnim) _boxAnim->speed = kSkipSpeed;
}

void PopupBoxGacha::OnEventClose() {
    if (_isDoing) return;
    Popup::OnEventClose();
}

void BoxGachaAnimEvents::OnAnimationEvent(const std::string& name) {
    PopupBoxGacha* gacha = GetComponentInParent<PopupBoxGacha>();
    if (!gacha) return;
    if (name == "OnAniEvent_BeginOpenBox") gacha->OnAniEvent_BeginOpenBox();
    else if (name == "OnAniEvent_EndOpenBox") gacha->OnAniEvent_EndOpenBox();
}
