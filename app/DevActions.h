#pragma once
// What the developer overlay's buttons do to the running game, through the game's own
// operations: currencies change through ZuData (so the refusal rule, the counters and the
// saving are the game's), popups open through the popup manager, and the wall clock moves
// through the offset clock the app runs on.
#include <string>
#include <string_view>

#include "popups/PopupType.h"

namespace app {

enum class DevCurrency { Gold, Heart, Jewel };

struct DevActions {
    // Adds `amount` (negative: takes it away) with SaveGold, SaveHeart or SaveGem. False when
    // the store refuses it (a balance would go below 0) or there is no store in the scene.
    static bool ChangeCurrency(DevCurrency currency, int amount);
    // Moves the wall clock forward by `seconds`; false when the wall clock is not an
    // engine::OffsetClock (the app installs one in every windowed or scripted run).
    static bool AdvanceClock(double seconds);
    // Opens a popup of `type` with the popup manager; false when it did not open.
    static bool OpenPopup(Qo::PopupType type);

    // The text form a script's `dev` step carries and the recorder writes for an overlay button:
    // "gold +1000", "heart -1000", "jewel +100", "popup PopupShop". Runs it; false with `error`
    // when the text is not an action (a refused spend is not an error: the session saw it too).
    static bool Run(std::string_view action, std::string& error);
    static std::string CurrencyText(DevCurrency currency, int amount);
    static std::string PopupText(Qo::PopupType type);
};

}  // namespace app
