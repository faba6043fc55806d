#pragma once
// The local ad server behind the advertising SDK stand-in. Ads load, fail, open, pay and close
// as its settings say; every outcome is an event queued here and raised by Deliver(), which the
// engine runs at the start of each frame (sdk::SdkEvents). An event is never raised inside the
// call that caused it: the earliest is the next frame's delivery. Delays are measured in the
// engine's unscaled frame time, chances drawn from the engine's seedable random generator.
//
// A shown interstitial or rewarded ad is a full-screen overlay, the root "AdOverlay" among the
// objects that survive scene changes: "AdOverlay/Fullscreen" with its "Title", "Details",
// "Countdown" and the close button "Close"; a shown, loaded banner is the strip
// "AdOverlay/Banner" with its "Label". Headless the overlay exists without being drawn, so the
// scenario runner's `press AdOverlay/Fullscreen/Close` and tests work the same in both.
// The reward of a rewarded ad is earned when the countdown (watch time) ends; closing before
// that earns nothing.
//
// Main thread only. The state is process-wide, as an SDK's is; tests call ResetForTesting().
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/ads/AdRequest.h"

namespace sdk::ads {

enum class AdFormat { Banner, Interstitial, Rewarded };

struct SimulatorSettings {
    double fill = 1;          // chance that a load finds an ad; otherwise it fails with "No fill"
    double loadError = 0;     // chance that a load fails with a network error (drawn before fill)
    double loadDelay = 0.5;   // seconds from LoadAd to its outcome
    double openDelay = 0;     // seconds from Show to the opening of the ad
    double watchTime = 5;     // seconds an opened full-screen ad runs before its reward is earned
    double showFail = 0;      // chance that Show fails
    double lateReward = 0;    // chance that the earned-reward event comes one frame after the close
    double autoClose = -1;    // seconds after opening at which the viewer closes the ad; < 0: never
    std::string rewardType = "Reward";
    double rewardAmount = 1;
    std::string adapter = "SimulatedAdapter";  // the mediation adapter every ad reports

    bool operator==(const SimulatorSettings&) const = default;
};

// The result of reading settings: the settings, or one line naming what is wrong.
struct SettingsParse {
    std::optional<SimulatorSettings> settings;
    std::string error;
    explicit operator bool() const { return settings.has_value(); }
};

// "fill=0.5,load=2,item=Gem" over `base`. Keys: fill, error, load, open, watch, showfail, late,
// autoclose, item, amount, adapter. Chances lie in 0..1, delays are >= 0, numbers finite.
SettingsParse ParseSimulatorOverrides(std::string_view text, SimulatorSettings base = {});
// The same keys as members of a JSON object (numbers and, for item and adapter, strings).
SettingsParse ParseSimulatorJson(const nlohmann::json& object, SimulatorSettings base = {});

// What a load was asked with; tests read the requests that reached the server.
struct RecordedRequest {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    std::vector<std::string> testDevices;
};

class AdSimulator {
public:
    static const SimulatorSettings& Settings();
    static void SetSettings(SimulatorSettings settings);
    // Settings from the app's ad configuration, with the command line's overrides on top.
    static void Configure(const SimulatorSettings& fromConfiguration);
    // Overrides that every later Configure applies ("fill=0.5,..."); validate them first with
    // ParseSimulatorOverrides. Kept until replaced.
    static void SetOverrides(std::string text);

    // Raises the events that are due; called at the start of every frame.
    static void Deliver();

    // The viewer: closes the full-screen ad that is open (as its close button does). False when
    // none is open.
    static bool PressClose();
    // The viewer follows the shown ad out of the app (interstitial) or taps the banner.
    static bool ClickFullscreen();
    static bool ClickBanner();
    // True from Show until the ad has been closed or failed to show.
    static bool IsPresenting();
    // True while a full-screen ad is open (after its opening, before its close).
    static bool IsOpen();
    // Seconds left before the open ad's reward is earned (0 once earned; -1 when none is open).
    static double SecondsLeft();
    static const std::vector<RecordedRequest>& Requests();
    // Banner views that exist and have not been destroyed.
    static int LiveBannerCount();
    // Back to a fresh process: default settings, no overrides, nothing queued or shown.
    static void ResetForTesting();

    // For the SDK's ad classes --------------------------------------------------------------
    // Runs `event` at the first delivery at least `delay` seconds and `frames` frames (>= 1)
    // from now.
    static void Queue(std::function<void()> event, double delay = 0, int frames = 1);
    // True with chance `p` (always for p >= 1, never for p <= 0).
    static bool Roll(double p);
    static void RecordRequest(AdFormat format, std::string unitId, const AdRequest& request);
    // How a full-screen ad tells its viewer's actions back; each runs from a delivery.
    struct Presentation {
        AdFormat format = AdFormat::Rewarded;
        std::string unitId;
        std::function<bool()> alive;  // false once the ad object is gone or destroyed
        std::function<void()> opening;
        std::function<void()> earned;  // rewarded ads only
        std::function<void()> closed;
        std::function<void()> leaving;
    };
    // Starts showing; false (nothing started) when another full-screen ad is being shown.
    static bool BeginPresentation(Presentation presentation);
    static void AddBanner(const void* view);
    static void RemoveBanner(const void* view);
    // The strip shown for a loaded, visible banner (the last one asked wins); null hides it.
    struct BannerStrip {
        AdSize size;
        AdPosition position = AdPosition::Top;
        std::string unitId;
        std::function<void()> clicked;
    };
    static void DisplayBanner(const void* view, std::optional<BannerStrip> strip);
};

}  // namespace sdk::ads
