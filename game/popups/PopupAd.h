#pragma once
// The orca's offer: watch a rewarded advertisement for jewels. The watch button asks the ad
// manager for a rewarded ad; only a Received answer closes the popup and runs `_action` (the
// orca's payment). Any other answer leaves the popup open, so the player may try again; the
// close button leaves without paying.
// Opened as Qo::PopupType::PopupAd, then Init(action).
#include <functional>
#include <string>

#include "ads/ADTypes.h"
#include "popups/Popup.h"

class PopupAd : public Qo::Popup {
public:
    std::function<void()> _action;  // run once the ad has been watched to its reward

    void Init(std::function<void()> action);
    // The watch button.
    void OnClickAd();
    void RewardResult(RewardedAdResult result, const std::string& itemType, double amount);
};
