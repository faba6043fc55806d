/*
 * Adds the copies of a drawn animal kind to the player's data and plays the chest that reveals
 * them. Init rolls and stores the count at once; the chest's end event, passed on by
 * BoxGachaAnimEvents, then starts EndGacha, which allows closing after a pause. The _isDoing flag,
 * set by Init and cleared by EndGacha, guards the time in between.
 */
#include "popups/PopupBoxGacha.h"

#include <string>

#include "data/ZuData.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"
#include "engine/core/Random.h"
#include "sound/SoundManager.h"
#include "world/ZuRes.h"

IDLEPARK_REGISTER_COMPONENT(PopupBoxGacha, Qo::Popup) {
    t.Field("_imgItem", &PopupBoxGacha::_imgItem);
    t.Field("_txtItemName", &PopupBoxGacha::_txtItemName);
    t.Field("_boxAnim", &PopupBoxGacha::_boxAnim);
    t.Field("_boxRewardEffect", &PopupBoxGacha::_boxRewardEffect);
    t.Field("_btnClose", &PopupBoxGacha::_btnClose);
    t.Field("_txtItemCnt", &PopupBoxGacha::_txtItemCnt);
    engine::Methods::Register<PopupBoxGacha>("OnClickSkip", &PopupBoxGacha::OnClickSkip);
}

IDLEPARK_REGISTER_COMPONENT(BoxGachaAnimEvents, engine::Behaviour) {}

namespace {

constexpr float kDoneDelay = 1.0f;

}  // namespace

void PopupBoxGacha::Init(const CharacterSpec& spec, int type) {
    _spec = spec;
    _boxType = type;
    int copies = 0;
    if (type == 1) {
        // The upper bound is exclusive: 13 gives at most 12 copies, and the 6 of the common chest
        // at most 5.
        copies = engine::Random::Range(5, 13);
        if (_boxAnim) _boxAnim->Play("Chest_Reward_Open");
    } else if (type == 0) {
        copies = engine::Random::Range(2, 6);
        if (_boxAnim) _boxAnim->Play("Chest_Common_Open");
    }
    _copies = copies;
    if (_txtItemCnt) _txtItemCnt->text = "x" + std::to_string(copies);
    // Stored before the chest has finished opening, so neither skipping nor an interrupted
    // animation changes what was won.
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

// Takes back the speed a skip may have set, then starts the wait that ends the opening.
void PopupBoxGacha::OnAniEvent_EndOpenBox() {
    if (_boxAnim) _boxAnim->speed = 1;
    StartCoroutine(EndGacha());
}

engine::Coroutine PopupBoxGacha::EndGacha() {
    Qo::SoundManager::Instance()->PlaySFX("Bomb", false);
    co_await engine::WaitForSeconds(kDoneDelay);
    if (_btnClose) _btnClose->SetActive(true);
    _isDoing = false;
}

void PopupBoxGacha::OnClickSkip() {
    // Speeds up the animator and nothing else: the end event must still arrive, and the kDoneDelay
    // wait after it is not shortened.
    if (_boxAnim) _boxAnim->speed = kSkipSpeed;
}

void PopupBoxGacha::OnEventClose() {
    // Hiding the button is not enough, since a close can be asked for in other ways; those that
    // come through this override are dropped here.
    if (_isDoing) return;
    Popup::OnEventClose();
}

// Events with other names are ignored, and so is an event with no box gacha above this object.
void BoxGachaAnimEvents::OnAnimationEvent(const std::string& name) {
    PopupBoxGacha* gacha = GetComponentInParent<PopupBoxGacha>();
    if (!gacha) return;
    if (name == "OnAniEvent_BeginOpenBox") gacha->OnAniEvent_BeginOpenBox();
    else if (name == "OnAniEvent_EndOpenBox") gacha->OnAniEvent_EndOpenBox();
}
