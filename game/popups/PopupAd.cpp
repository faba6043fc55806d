/*
 * Asks for a rewarded ad and pays when the answer is Received. OnClickAd gives the ad manager a
 * callback holding a Ref to the popup and a copy of the action. While the popup exists the answer
 * goes through RewardResult, which closes first and pays after; otherwise the copy pays directly.
 */
#include "popups/PopupAd.h"

#include "ads/ADManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Methods.h"
#include "mainscreen/ZuToast.h"

IDLEPARK_REGISTER_COMPONENT(PopupAd, Qo::Popup) { engine::Methods::Register<PopupAd>("OnClickAd", &PopupAd::OnClickAd); }

void PopupAd::Init(std::function<void()> action) { _action = std::move(action); }

void PopupAd::OnClickAd() {
    ADManager* ads = ADManager::Instance();
    if (!ads) {
        engine::Debug::LogError("PopupAd: there is no ad manager");
        return;
    }
    engine::Ref<PopupAd> self(this);
    std::function<void()> action = _action;
    ads->ShowRewardedAd([self, action](RewardedAdResult result, const std::string& itemType, double amount) {
        // Only an ad that never opened gets the toast.
        if (result == RewardedAdResult::Failed && !ADManager::Instance()->RewardedAdOpened())
            ZuToast::Show(Message::NoAdAvailable);
        if (PopupAd* popup = self.Get()) {
            popup->RewardResult(result, itemType, amount);
        } else if (result == RewardedAdResult::Received && action) {
            // The popup went away while the ad ran: the watched ad still pays.
            action();
        }
    });
}

void PopupAd::RewardResult(RewardedAdResult result, const std::string&, double) {
    if (result != RewardedAdResult::Received) return;
    std::function<void()> action = std::move(_action);  // closing destroys this popup
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    _action = nullptr;
    OnEventClose();
    if (action) action();
}
