#pragma once
// Internal to the ad simulator: the screen objects of a shown ad, made on first use in the
// current engine among the objects that survive scene changes (made again for a new engine).
// A canvas above every other ("AdOverlay", sort order kSortOrder) holds
//   Fullscreen            a full-screen panel that takes every tap while an ad is shown
//     Title               "TEST AD" and the kind of ad
//     Details             the adapter and the unit id
//     Countdown           the seconds until the reward (or the end of the ad)
//     Close               the close button
//   Banner                the banner strip at its position
//     Label
#include <functional>
#include <string>

#include "sdk/ads/AdRequest.h"

namespace sdk::ads::detail {

struct AdOverlay {
    static constexpr int kSortOrder = 30000;

    // `onClose` runs when the close button is clicked, `onBody` when the rest of the panel is.
    static void ShowFullscreen(const std::string& title, const std::string& details, std::function<void()> onClose,
                               std::function<void()> onBody);
    static void SetCountdown(const std::string& text);
    static void HideFullscreen();
    static void ShowBanner(const AdSize& size, AdPosition position, const std::string& label, std::function<void()> onClick);
    static void HideBanner();
};

}  // namespace sdk::ads::detail
