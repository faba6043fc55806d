#include "app/DevActions.h"

#include "data/ZuData.h"
#include "engine/core/Clock.h"
#include "popups/PopupManager.h"

namespace app {

bool DevActions::ChangeCurrency(DevCurrency currency, int amount) {
    ZuData* data = ZuData::Instance();
    if (!data) return false;
    switch (currency) {
    case DevCurrency::Gold: return data->SaveGold(amount);
    case DevCurrency::Heart: return data->SaveHeart(amount);
    case DevCurrency::Jewel: return data->SaveGem(amount);
    }
    return false;
}

bool DevActions::AdvanceClock(double seconds) {
    auto* clock = dynamic_cast<engine::OffsetClock*>(&engine::Clock::Source());
    if (!clock || seconds < 0) return false;
    clock->Advance(seconds);
    return true;
}

bool DevActions::OpenPopup(Qo::PopupType type) {
    Qo::PopupManager* manager = Qo::PopupManager::Instance();
    return manager && manager->Show(type) != nullptr;
}

}  // namespace app
