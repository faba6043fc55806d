/*
 * Runs the roulette from payment to prize. OnPressSpin takes the jewels, locks the popup and
 * starts the fast whirl; the whirl's completion calls EndSpin, which draws the slot and turns the
 * wheel onto it; that turn's completion leads through doSpinResult to waitSpinResult, which pays,
 * refills the slots and unlocks the button. `selectedRewardItemDataIndex` carries the draw to the
 * payment, and `enableButton` keeps a second spin from starting in between.
 */
#include "popups/PopupDailySpinReward.h"

#include <string>

#include "data/ZuData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderService.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Methods.h"
#include "mainscreen/PriceCue.h"
#include "mainscreen/ZuToast.h"
#include "popups/PopupItemReward.h"
#include "popups/PopupManager.h"
#include "sound/SoundManager.h"
#include "text/Util.h"
#include "world/ZuRes.h"

IDLEPARK_REGISTER_COMPONENT(PopupDailySpinReward, Qo::Popup) {
    t.Field("BGRect", &PopupDailySpinReward::BGRect);
    t.Field("duration", &PopupDailySpinReward::duration);
    t.Field("boardImage", &PopupDailySpinReward::boardImage);
    t.Field("boardSprites", &PopupDailySpinReward::boardSprites);
    t.Field("ImageRewardItems", &PopupDailySpinReward::ImageRewardItems);
    t.Field("ObjsSpinButton", &PopupDailySpinReward::ObjsSpinButton);
    t.Field("numOfRotation", &PopupDailySpinReward::numOfRotation);
    t.Field("rouletteBody", &PopupDailySpinReward::rouletteBody);
    t.Field("selectBar", &PopupDailySpinReward::selectBar);
    t.Field("TextRewardItemValues", &PopupDailySpinReward::TextRewardItemValues);
    t.Field("TextRetryCoinCount", &PopupDailySpinReward::TextRetryCoinCount);
    t.Field("objCloseButton", &PopupDailySpinReward::objCloseButton);
    t.Field("_effect", &PopupDailySpinReward::_effect);
    engine::Methods::Register<PopupDailySpinReward>("OnPressSpin", &PopupDailySpinReward::OnPressSpin);
}

namespace {

// 2880 degrees are whole turns, so the wheel ends the whirl looking as it began and EndSpin can
// reset it without a visible jump. The whirl passes 2880 / 45 = 64 slots, matched by 64 pointer
// ticks of 1/64 s that also fill one second.
constexpr float kWhirlDegrees = 2880;      // eight turns in the first second
constexpr float kWhirlSeconds = 1.0f;
constexpr float kTweenDelay = 0.01f;
constexpr float kPointerSwing = -36;       // degrees of one pointer tick
constexpr float kPointerWhirlTick = 1.0f / 64.0f;
constexpr int kPointerWhirlTicks = 64;
constexpr float kPointerTick = 0.0625f;
constexpr float kResultDelay = 0.5f;
constexpr int kPenguinSlot = 7;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

const char* ToString(ServerItemIndex index) {
    switch (index) {
        case ServerItemIndex::None: return "None";
        case ServerItemIndex::Heart: return "Heart";
        case ServerItemIndex::Coin: return "Coin";
        case ServerItemIndex::Jewel: return "Jewel";
        case ServerItemIndex::Pengun: return "Pengun";
        case ServerItemIndex::BoosterVBomb: return "BoosterVBomb";
        case ServerItemIndex::PreBoosterPlusMove: return "PreBoosterPlusMove";
        case ServerItemIndex::PreBoosterHBomb: return "PreBoosterHBomb";
        case ServerItemIndex::PreBoosterSimpleBomb: return "PreBoosterSimpleBomb";
        case ServerItemIndex::Max: return "Max";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

void PopupDailySpinReward::Start() {
    Popup::Start();
    appEventPopupOpenTime = engine::Time::realtimeSinceStartup();
    // UpdateSpinData hides the close button, so it has to be shown after that call, not before.
    // waitSpinResult keeps the same order.
    UpdateSpinData();
    SetActive(objCloseButton, true);
}

void PopupDailySpinReward::Update() {
    if (!BGRect) return;
    // A square screen counts as portrait. Only the x offsets are replaced below; the vertical ones
    // are written back as read.
    const bool landscape = engine::Screen::width() > engine::Screen::height();
    glm::vec2 min = BGRect->offsetMin();
    glm::vec2 max = BGRect->offsetMax();
    min.x = landscape ? 0.0f : resizePosMin;
    max.x = landscape ? 0.0f : resizePosMax;
    BGRect->SetOffsetMin(min);
    BGRect->SetOffsetMax(max);
}

// Also refreshes `isPen` on each call, so code that reads `isPen` must call this first.
const PopupDailySpinReward::Table& PopupDailySpinReward::itemData() {
    isPen = ZuData::Instance()->GetRoulette() != 1;
    return isPen ? itemDataFree : itemDataGet;
}

void PopupDailySpinReward::UpdateSpinData() {
    appEventRewardCollectablePopupOpenTime = engine::Time::realtimeSinceStartup();
    if (!ObjsSpinButton.empty()) SetActive(ObjsSpinButton[0], true);
    SetActive(objCloseButton, false);
    if (boardImage && !boardSprites.empty()) boardImage->sprite = boardSprites[0];

    // Called before the size below is chosen, because it sets `isPen`: slot 7 is 122 units wide
    // for the penguin and 60 for the jewels.
    const auto& table = itemData();
    if (size_t(kPenguinSlot) < ImageRewardItems.size() && ImageRewardItems[kPenguinSlot]) {
        const float side = isPen ? 122.0f : 60.0f;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(ImageRewardItems[kPenguinSlot]->transform()))
            rect->sizeDelta = {side, side};
    }
    // Icons and amounts are checked slot by slot, so a short list or an empty entry leaves out
    // just that slot.
    for (int k = 0; k < MaxItem; ++k) {
        const dailySpinItemData& row = table[size_t(k)];
        if (size_t(k) < ImageRewardItems.size() && ImageRewardItems[size_t(k)])
            ImageRewardItems[size_t(k)]->sprite = GetServerRewardItemTypeSprite(row.rewardIndex);
        if (size_t(k) < TextRewardItemValues.size() && TextRewardItemValues[size_t(k)])
            TextRewardItemValues[size_t(k)]->text = "x " + Util::ChangeMoney(row.rewardCount);
    }
    if (TextRetryCoinCount) {
        TextRetryCoinCount->text = "x " + std::to_string(RetryCoinCount);
        if (PriceCue* cue = TextRetryCoinCount->GetComponentInParent<PriceCue>()) cue->SetPrice(RetryCoinCount);
    }
}

engine::Sprite PopupDailySpinReward::GetServerRewardItemTypeSprite(ServerItemIndex itemIndex) {
    const std::vector<std::string>& list = ZuRes::Instance()->_roulette;
    // The picture list has no entry for None, so it is shifted by one: Heart (1) is entry 0 and
    // Pengun (4) is entry 3. None becomes -1 and ends in the warning.
    const int entry = int(itemIndex) - 1;
    if (entry < 0 || size_t(entry) >= list.size()) {
        engine::Debug::LogWarning(std::string("no roulette picture for this prize kind : itemIndex = ") +
                                  ToString(itemIndex));
        return {};
    }
    return list[size_t(entry)];
}

void PopupDailySpinReward::OnPressSpin() {
    if (!enableButton) return;
    // Paying comes before any other change, so when the jewels are short the button, the popup's
    // flags and the wheel stay as they were.
    if (!ZuData::Instance()->SaveGem(-RetryCoinCount)) {
        ZuToast::Show(Message::NotEnoughJewels);
        return;
    }
    spinByCoin = true;
    SetActive(_effect, true);

    Qo::PopupManager* manager = Qo::PopupManager::Instance();
    manager->DisableBackCloseEvent();
    // These two flags are set back in waitSpinResult, once the wheel has stopped.
    if (Qo::Popup* current = manager->CurrentPopup.Get()) {
        current->DisableBackKey = true;
        current->UseClosingByBlocker = false;
    }
    SetActive(objCloseButton, false);
    enableButton = false;
    DoRotateBoardTween();
}

void PopupDailySpinReward::DoRotateBoardTween() {
    Qo::SoundManager::Instance()->PlaySFX("sfx_lobby_wheel_pin", false);
    StopRouletteTween();
    if (rouletteBody) {
        engine::Transform* body = rouletteBody->transform();
        // The identity rotation, as glm takes w first. Each spin starts from it, so the angles
        // below count from slot 0.
        body->localRotation = glm::quat(1, 0, 0, 0);
        engine::Ref<PopupDailySpinReward> self(this);
        // FastBeyond360 makes the tween run through all eight turns; a shortest-way rotation to
        // 2880 degrees would not move at all.
        tweenBody = engine::DOLocalRotate(body, {0, 0, kWhirlDegrees}, kWhirlSeconds, engine::RotateMode::FastBeyond360)
                        .SetEase(engine::Ease::Linear)
                        .SetDelay(kTweenDelay)
                        .OnComplete([self] {
                            if (self) self->EndSpin();
                        });
    }
    if (selectBar) {
        engine::Transform* bar = selectBar->transform();
        bar->localRotation = glm::quat(1, 0, 0, 0);
        // Yoyo swings the pointer out and back on alternate ticks, and the even count leaves it at
        // rest.
        tweenSelectBar = engine::DOLocalRotate(bar, {0, 0, kPointerSwing}, kPointerWhirlTick)
                             .SetLoops(kPointerWhirlTicks, engine::LoopType::Yoyo)
                             .SetEase(engine::Ease::Linear)
                             .SetDelay(kTweenDelay);
    }
}

void PopupDailySpinReward::StopRouletteTween() {
    // Killed without completing, so a stopped whirl does not go on to EndSpin.
    if (tweenBody.IsActive()) tweenBody.Kill(false);
    if (tweenSelectBar.IsActive()) tweenSelectBar.Kill(false);
}

// Walks the weights as adjoining ranges. In both tables they add up to 1831: r from 0 to 299 gives
// slot 0, 300 to 349 slot 1, 350 to 489 slot 2, and only 1830 gives slot 7. An r at or beyond the
// sum falls through to the last slot.
int PopupDailySpinReward::DrawSlot(const Table& table, int r) {
    int running = 0;
    for (int k = 0; k < MaxItem; ++k) {
        running += table[size_t(k)].prob;
        if (running > r) return k;
    }
    return MaxItem - 1;
}

void PopupDailySpinReward::EndSpin() {
    const auto& table = itemData();
    int sum = 0;
    for (const dailySpinItemData& row : table) sum += row.prob;
    // The sum is taken from the table in use, so weights can be changed without keeping a total
    // elsewhere. An injected `drawRandom` must likewise return a value from 0 to sum - 1.
    const int k = DrawSlot(table, drawRandom ? drawRandom(sum) : engine::Random::Range(0, sum));
    selectedRewardItemDataIndex = k;
    if (!rouletteBody || !selectBar) return;

    engine::Transform* body = rouletteBody->transform();
    engine::Transform* bar = selectBar->transform();
    body->localRotation = glm::quat(1, 0, 0, 0);
    bar->localRotation = glm::quat(1, 0, 0, 0);
    engine::Debug::Log("spin result = " + std::to_string(k));

    engine::Ref<PopupDailySpinReward> self(this);
    // The slots are 45 degrees apart. With 10 turns, slot 3 ends at 3600 + 135 = 3735 degrees.
    const float degrees = float(numOfRotation) * 360.0f + float(k) * 45.0f;
    engine::DOLocalRotate(body, {0, 0, degrees}, duration, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::OutCirc)
        .OnComplete([self] {
            if (self) self->doSpinResult();
        });

    // One tick for each slot that passes the pointer, then back to rest.
    engine::Sequence ticks = engine::DOSequence();
    // Slot 3 with 10 turns gives 3 + 80 = 83 ticks, each a swing that starts again from rest. At
    // 0.0625 s a tick, 80 ticks take 5 s, the default `duration`; the tick length does not follow
    // `duration`, so a change to either puts pointer and wheel out of step.
    ticks.Append(engine::DOLocalRotate(bar, {0, 0, kPointerSwing}, kPointerTick)
                     .SetLoops(k + 8 * numOfRotation, engine::LoopType::Restart)
                     .SetEase(engine::Ease::Linear));
    ticks.Append(engine::DOLocalRotate(bar, {0, 0, 0}, kPointerTick).SetEase(engine::Ease::Linear));
    ticks.SetEase(engine::Ease::OutCirc);
}

void PopupDailySpinReward::doSpinResult() { StartCoroutine(waitSpinResult()); }

engine::Coroutine PopupDailySpinReward::waitSpinResult() {
    co_await engine::WaitForSeconds(kResultDelay);
    SetActive(_effect, false);
    Qo::PopupManager* manager = Qo::PopupManager::Instance();
    // Done before the reward popup is opened, so the flags cannot land on that one instead.
    if (Qo::Popup* current = manager->CurrentPopup.Get()) {
        current->DisableBackKey = false;
        current->UseClosingByBlocker = true;
    }

    const int k = selectedRewardItemDataIndex;
    // A copy, taken while the table of the draw is still in use: a penguin win below switches
    // tables, and slot 7 would then read as jewels.
    const dailySpinItemData row = itemData()[size_t(k)];
    ZuData* data = ZuData::Instance();
    switch (row.rewardIndex) {
        case ServerItemIndex::Heart: data->SaveHeart(row.rewardCount); break;
        case ServerItemIndex::Jewel: data->SaveGem(row.rewardCount); break;
        case ServerItemIndex::Coin: data->SaveGold(row.rewardCount); break;
        // The penguin is not an amount to add; it is saved further down.
        default: break;
    }
    appEventReceivedReward = true;
    Qo::SoundManager::Instance()->PlaySFX("sfx_lobby_wheel_reward", false);

    // PopupItemReward gets the prize kind with the same shift by one as the picture list, so Heart
    // is 0.
    if (auto* reward = dynamic_cast<PopupItemReward*>(manager->Open(Qo::PopupType::PopupItemReward)))
        reward->Init(int(row.rewardIndex) - 1, row.rewardCount);
    if (row.rewardIndex == ServerItemIndex::Pengun) data->SavePenguin();

    // Comes after SavePenguin, so that slot 7 already shows its new prize when the button works
    // again.
    UpdateSpinData();
    SetActive(objCloseButton, true);
    enableButton = true;
}
