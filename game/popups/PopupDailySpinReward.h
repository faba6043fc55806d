#pragma once
// The daily roulette: eight prize slots on a wheel. A spin costs RetryCoinCount jewels; the wheel
// whirls for a second, a weighted draw picks the slot, the wheel slows onto it over `duration`
// seconds while the pointer ticks past each slot, and half a second later the prize is paid and
// shown in PopupItemReward. Slot 7 holds the penguin until it has been won (ZuData::GetRoulette),
// 150 jewels afterwards. The back key and the blocker do not close the roulette while it turns.
// Opened as Qo::PopupType::PopupSpin, with no set-up call.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

// The prize kinds; only Heart to Pengun occur on the wheel.
enum class ServerItemIndex : std::int32_t {
    None = 0,
    Heart = 1,
    Coin = 2,
    Jewel = 3,
    Pengun = 4,
    BoosterVBomb = 5,
    PreBoosterPlusMove = 6,
    PreBoosterHBomb = 7,
    PreBoosterSimpleBomb = 8,
    Max = 9,
};

const char* ToString(ServerItemIndex index);

// One slot of a prize table.
struct dailySpinItemData {
    ServerItemIndex rewardIndex = ServerItemIndex::None;
    int rewardCount = 0;  // amount of the prize
    int prob = 0;         // draw weight

    dailySpinItemData(ServerItemIndex rewardIndex, int rewardCount, int prob)
        : rewardIndex(rewardIndex), rewardCount(rewardCount), prob(prob) {}
};

class PopupDailySpinReward : public Qo::Popup {
public:
    static constexpr int MaxItem = 8;
    static constexpr int RetryCoinCount = 5;
    using Table = std::array<dailySpinItemData, MaxItem>;

    // Set-up data -------------------------------------------------------------------------------
    engine::Ref<engine::RectTransform> BGRect;  // widened by 100 on each side in portrait
    float duration = 5;                         // seconds of the slowing spin
    engine::Ref<engine::Image> boardImage;
    std::vector<engine::Sprite> boardSprites;   // the first is the face shown
    std::vector<engine::Ref<engine::Image>> ImageRewardItems;     // slot icons, by slot
    std::vector<engine::Ref<engine::GameObject>> ObjsSpinButton;  // the first is shown
    int numOfRotation = 10;                     // whole turns of the slowing spin
    engine::Ref<engine::GameObject> rouletteBody;
    engine::Ref<engine::GameObject> selectBar;
    std::vector<engine::Ref<engine::Text>> TextRewardItemValues;  // slot amounts, by slot
    engine::Ref<engine::Text> TextRetryCoinCount;
    engine::Ref<engine::GameObject> objCloseButton;
    engine::Ref<engine::GameObject> _effect;    // shown while the wheel turns

    // Kept for completeness; nothing depends on them.
    static inline float appEventPopupOpenTime = 0;
    static inline float appEventRewardCollectablePopupOpenTime = 0;
    static inline bool appEventReceivedReward = false;
    bool onNetwork = false;
    float resizePosMax = 100;   // the background's right edge offset in portrait
    float resizePosMin = -100;  // ... and its left edge offset
    bool spinByCoin = false;
    bool isPen = true;  // the penguin can still be won
    // The draw's whole number in [0, sum); empty: the engine's generator.
    std::function<int(int sum)> drawRandom;

    void Start() override;
    // Fits the background to the screen's orientation.
    void Update() override;

    // The table in use: itemDataGet once the penguin has been won, itemDataFree before.
    const Table& itemData();
    // Fills the slots and the price label from the table in use.
    void UpdateSpinData();
    // The picture of a prize kind; empty, with a warning, for a kind without one.
    engine::Sprite GetServerRewardItemTypeSprite(ServerItemIndex itemIndex);

    // Spin button: pays RetryCoinCount jewels and starts the spin; nothing while a spin runs or
    // when the jewels are short.
    void OnPressSpin();
    void DoRotateBoardTween();
    void StopRouletteTween();
    // Draws the slot and runs the slowing spin onto it.
    void EndSpin();
    void doSpinResult();

    // The slot of a draw r in [0, sum of the weights): the first whose running sum exceeds r.
    static int DrawSlot(const Table& table, int r);
    bool IsSpinning() const { return !enableButton; }
    int SelectedSlot() const { return selectedRewardItemDataIndex; }

private:
    engine::Coroutine waitSpinResult();

    bool enableButton = true;
    engine::Tween tweenBody;
    engine::Tween tweenSelectBar;
    int selectedRewardItemDataIndex = -1;
    Table itemDataFree{{
        {ServerItemIndex::Heart, 100, 300},
        {ServerItemIndex::Jewel, 10, 50},
        {ServerItemIndex::Heart, 50, 140},
        {ServerItemIndex::Coin, 100000, 270},
        {ServerItemIndex::Jewel, 1, 270},
        {ServerItemIndex::Coin, 10000, 300},
        {ServerItemIndex::Heart, 300, 500},
        {ServerItemIndex::Pengun, 1, 1},
    }};
    Table itemDataGet{{
        {ServerItemIndex::Heart, 100, 300},
        {ServerItemIndex::Jewel, 10, 50},
        {ServerItemIndex::Heart, 50, 140},
        {ServerItemIndex::Coin, 100000, 270},
        {ServerItemIndex::Jewel, 1, 270},
        {ServerItemIndex::Coin, 10000, 300},
        {ServerItemIndex::Heart, 300, 500},
        {ServerItemIndex::Jewel, 150, 1},
    }};
};
