/*
 * Applies developer actions to the running game, either called directly or given as text. Run
 * splits such a text, finds the action and hands it to ChangeCurrency or OpenPopup, while
 * CurrencyText and PopupText write texts that Run can read back. Nothing is kept between calls:
 * the store, the popup manager and the clock are looked up anew each time.
 */
#include "app/DevActions.h"

#include <charconv>

#include <fmt/format.h>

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

// These words are the ones Run compares with, so a change here needs one there too; 1000 gold
// gives "gold +1000".
std::string DevActions::CurrencyText(DevCurrency currency, int amount) {
    const char* name = currency == DevCurrency::Gold ? "gold" : currency == DevCurrency::Heart ? "heart" : "jewel";
    return fmt::format("{} {:+}", name, amount);
}

std::string DevActions::PopupText(Qo::PopupType type) { return "popup " + Qo::PopupTypeName(type); }

bool DevActions::Run(std::string_view action, std::string& error) {
    size_t space = action.find(' ');
    std::string_view what = action.substr(0, space), arg = space == std::string_view::npos ? std::string_view{} : action.substr(space + 1);
    if (what == "popup") {
        for (int kind = 1; kind < int(Qo::PopupType::Max); ++kind)
            if (arg == Qo::PopupTypeName(Qo::PopupType(kind))) {
                if (!OpenPopup(Qo::PopupType(kind))) error = fmt::format("popup {} did not open", arg);
                // Success is read from error, so the caller must pass it in empty.
                return error.empty();
            }
        error = fmt::format("popup takes a popup kind (PopupShop ... PopupAnimalSend), got \"{}\"", arg);
        return false;
    }
    if (what == "gold" || what == "heart" || what == "jewel") {
        // from_chars takes a minus sign but no plus, so one leading plus is cut off: +1000 is read
        // as 1000.
        std::string_view digits = !arg.empty() && arg.front() == '+' ? arg.substr(1) : arg;
        int amount = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
        // end must reach the end of the text, which turns away 10x; a number too large for int is
        // reported through ec.
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
            error = fmt::format("{} takes a whole amount, e.g. +1000, got \"{}\"", what, arg);
            return false;
        }
        DevCurrency currency = what == "gold" ? DevCurrency::Gold : what == "heart" ? DevCurrency::Heart : DevCurrency::Jewel;
        ChangeCurrency(currency, amount);
        return true;
    }
    error = fmt::format("unknown action \"{}\" (gold, heart, jewel, popup)", what);
    return false;
}

}  // namespace app
