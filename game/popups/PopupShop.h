#pragma once
// The shop: the box gacha's lucky draws of animal copies. The common draw costs 30 jewels (2 to 5
// copies), the premium draw 100 (5 to 12). Once per calendar day the common draw is free for a
// rewarded ad: the ad button and badge show while it is, and the common button plays the ad.
// Opened as Qo::PopupType::PopupShop, then Init().
#include <memory>

#include "ads/ADTypes.h"
#include "data/CharacterSpec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "popups/Popup.h"

class PopupBoxGacha;
class PriceCue;

class PopupShop : public Qo::Popup {
public:
    static constexpr int kCommonPrice = 30;
    static constexpr int kPremiumPrice = 100;

    engine::Ref<PopupBoxGacha> _uiGacha;  // not read
    engine::Ref<engine::GameObject> _AdBtn;
    engine::Ref<engine::GameObject> _AdIcon;
    engine::Ref<engine::Text> _txtJewel;
    engine::Ref<PriceCue> _cueCommon;   // the common draw's price cue: free while the ad pays it
    engine::Ref<PriceCue> _cuePremium;

    // Loads the last free-draw date and shows the jewels.
    void Init();
    void ChangeText();
    // Draw buttons: 0 common (the ad while the free draw is available), 1 premium.
    void OnClickGacha(int idx);
    void OnClickAd();
    // The rewarded ad's answer: a watched ad makes a common draw and records the day.
    static void RewardResult(RewardedAdResult result, const std::string& itemType, double amount);
    // Draws a kind and opens the box gacha on it; false when the table has no kinds.
    static bool RandomItem(int type);
    // A weighted choice over the animal table by NomalProd; null for an empty table.
    static std::shared_ptr<const CharacterSpec> RandomValue(int type);
    // The choice for the random factor `factor` in [0, 1].
    static std::shared_ptr<const CharacterSpec> ChooseByWeight(float factor);
    void OnUpdateSTime();
    void Update() override;
};
