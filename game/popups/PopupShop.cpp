/*
 * Sells two draws that both end in RandomItem, which picks an animal by weight and opens the box
 * gacha on it. OnUpdateSTime works out each frame whether the day's free draw is available and
 * sets the ad button, the badge and the common price from it. OnClickGacha then takes the ad
 * button's active state as the answer, so the click follows what the player sees. The ad's result
 * comes back to a static method, which needs no open shop.
 */
#include "popups/PopupShop.h"

#include "ads/ADManager.h"
#include "data/CharacterSpec.h"
#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"
#include "mainscreen/PriceCue.h"
#include "mainscreen/ZuToast.h"
#include "popups/PopupBoxGacha.h"
#include "popups/PopupManager.h"
#include "text/Util.h"
#include "text/Utils.h"

IDLEPARK_REGISTER_COMPONENT(PopupShop, Qo::Popup) {
    t.Field("_uiGacha", &PopupShop::_uiGacha);
    t.Field("_AdBtn", &PopupShop::_AdBtn);
    t.Field("_AdIcon", &PopupShop::_AdIcon);
    t.Field("_txtJewel", &PopupShop::_txtJewel);
    t.Field("_cueCommon", &PopupShop::_cueCommon);
    t.Field("_cuePremium", &PopupShop::_cuePremium);
    engine::Methods::Register<PopupShop>("OnClickGacha", &PopupShop::OnClickGacha);
    engine::Methods::Register<PopupShop>("OnClickAd", &PopupShop::OnClickAd);
}

void PopupShop::Init() {
    // Has to come before OnUpdateSTime, which compares this date with the current day.
    ZuData::Instance()->LoadLastDailyBonusDate();
    ChangeText();
    if (_cuePremium) _cuePremium->SetPrice(kPremiumPrice);
    OnUpdateSTime();
}

void PopupShop::ChangeText() {
    if (_txtJewel) _txtJewel->text = Util::ChangeMoney(ZuData::Instance()->_jewel);
}

void PopupShop::OnClickGacha(int idx) {
    ZuData* data = ZuData::Instance();
    // Nothing to draw: no jewels are taken for it.
    if (SpecManager::_characterSpec.empty()) {
        engine::Debug::LogError("PopupShop: the animal table is empty; nothing to draw");
        return;
    }
    if (idx == 1) {
        // Payment comes before the draw: a false answer means nothing is drawn, and the player is
        // told that the jewels do not suffice.
        if (!data->SaveGem(-kPremiumPrice)) {
            ZuToast::Show(Message::NotEnoughJewels);
            return;
        }
        RandomItem(1);
        ChangeText();
    } else if (idx == 0) {
        if (_AdBtn && _AdBtn->activeSelf()) {
            OnClickAd();
            return;
        }
        if (!data->SaveGem(-kCommonPrice)) {
            ZuToast::Show(Message::NotEnoughJewels);
            return;
        }
        RandomItem(0);
        ChangeText();
    }
}

void PopupShop::OnClickAd() { ADManager::Instance()->ShowRewardedAd(&PopupShop::RewardResult); }

void PopupShop::RewardResult(RewardedAdResult result, const std::string&, double) {
    // The message is for a failure where no ad was opened; a failure after one has opened passes
    // silently.
    if (result == RewardedAdResult::Failed && !ADManager::Instance()->RewardedAdOpened())
        ZuToast::Show(Message::NoAdAvailable);
    if (result != RewardedAdResult::Received) return;
    // The day's free draw is used up only by a draw that happened.
    if (RandomItem(0)) ZuData::Instance()->SaveDailyBonusData();
}

// `type` does not change the odds, because RandomValue ignores it; it is only handed on to the box
// gacha.
bool PopupShop::RandomItem(int type) {
    std::shared_ptr<const CharacterSpec> spec = RandomValue(type);
    if (!spec) {
        engine::Debug::LogError("PopupShop: the animal table is empty; nothing to draw");
        return false;
    }
    if (auto* gacha = dynamic_cast<PopupBoxGacha*>(Qo::PopupManager::Instance()->Open(Qo::PopupType::PopupBoxGacha)))
        gacha->Init(*spec, type);
    return true;
}

std::shared_ptr<const CharacterSpec> PopupShop::RandomValue(int) { return ChooseByWeight(engine::Random::value()); }

std::shared_ptr<const CharacterSpec> PopupShop::ChooseByWeight(float factor) {
    return PickByWeight(SpecManager::_characterSpec, &CharacterSpec::NomalProd, factor);
}

void PopupShop::OnUpdateSTime() {
    const bool available = Utils::IsDifferentDay(ZuData::Instance()->lastRecvDailyBonusDateTime);
    if (_AdBtn) _AdBtn->SetActive(available);
    if (_AdIcon) _AdIcon->SetActive(available);
    // While the ad pays the common draw, its jewel price is not asked.
    if (_cueCommon) _cueCommon->SetPrice(available ? 0 : kCommonPrice);
}

// Checking every frame lets a shop left open past midnight offer the free draw without being
// reopened.
void PopupShop::Update() { OnUpdateSTime(); }
