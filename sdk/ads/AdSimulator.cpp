/*
 * Plays the ad network and its viewer. Callbacks wait in one queue, each with a due time and an
 * earliest frame; Deliver, called once per frame, fires those that are ready and then advances the
 * full-screen ad. Such an ad starts in BeginPresentation, opens after its delay, earns its reward
 * once watched long enough and ends in PressClose, which queues the closing callbacks. Settings,
 * queue, shown ad and banners share one static state, and both settings parsers work from the same
 * key table.
 */
#include "sdk/ads/AdSimulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "sdk/ads/AdOverlay.h"

namespace sdk::ads {
namespace {

using detail::AdOverlay;

// Settings keys ----------------------------------------------------------------------------

enum class KeyKind { Chance, Delay, Seconds, Number, Text };

// One of the two member pointers is set: text for the Text kind, number for the others. The
// parsers pick by kind without a null check, so a row must match its kind.
struct Key {
    std::string_view name;
    KeyKind kind;
    double SimulatorSettings::*number = nullptr;
    std::string SimulatorSettings::*text = nullptr;
};

// A new row is enough for both parsers and the key list in their messages to know a setting. The
// Seconds and Number kinds have no range, which lets autoclose be negative, meaning the viewer
// never closes the ad.
constexpr Key kKeys[] = {
    {"fill", KeyKind::Chance, &SimulatorSettings::fill},
    {"error", KeyKind::Chance, &SimulatorSettings::loadError},
    {"load", KeyKind::Delay, &SimulatorSettings::loadDelay},
    {"open", KeyKind::Delay, &SimulatorSettings::openDelay},
    {"watch", KeyKind::Delay, &SimulatorSettings::watchTime},
    {"showfail", KeyKind::Chance, &SimulatorSettings::showFail},
    {"late", KeyKind::Chance, &SimulatorSettings::lateReward},
    {"autoclose", KeyKind::Seconds, &SimulatorSettings::autoClose},
    {"item", KeyKind::Text, nullptr, &SimulatorSettings::rewardType},
    {"amount", KeyKind::Number, &SimulatorSettings::rewardAmount},
    {"adapter", KeyKind::Text, nullptr, &SimulatorSettings::adapter},
};

std::string KeyList() {
    std::string out;
    for (const Key& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

const Key* FindKey(std::string_view name) {
    for (const Key& k : kKeys)
        if (k.name == name) return &k;
    return nullptr;
}

// Checks a number against its key's range; the empty text when it fits.
std::string CheckNumber(const Key& key, double v) {
    // Comes first because NaN compares false with everything and would pass both range checks
    // below.
    if (!std::isfinite(v)) return fmt::format("{} must be a finite number", key.name);
    if (key.kind == KeyKind::Chance && (v < 0 || v > 1)) return fmt::format("{} is a chance from 0 to 1, got {}", key.name, v);
    if (key.kind == KeyKind::Delay && v < 0) return fmt::format("{} is seconds, 0 or more, got {}", key.name, v);
    return {};
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

SettingsParse Failure(std::string error) { return {std::nullopt, std::move(error)}; }

// The queue and what is on screen ----------------------------------------------------------

struct QueuedEvent {
    std::function<void()> fire;
    // In Now() seconds. The event fires only when both this time and the frame below have been
    // reached.
    double due = 0;
    std::int64_t frame = 0;
};

// The ad from BeginPresentation until it closes. openAt and openFrame are fixed at the start;
// openedAt is set on opening and is where the watch time counts from.
struct Shown {
    AdSimulator::Presentation ad;
    bool open = false;
    double openAt = 0;
    std::int64_t openFrame = 0;
    double openedAt = 0;
    // Set once the watch time has run, whether the reward was told at once or held back.
    bool earned = false;
    bool rewardHeld = false;  // earned, to be told after the close
};

struct State {
    SimulatorSettings settings;
    std::string overrides;
    std::vector<QueuedEvent> queue;
    std::optional<Shown> shown;
    std::vector<RecordedRequest> requests;
    // Views are kept as identities to count and compare; nothing here owns them.
    std::vector<const void*> banners;
    const void* bannerOnDisplay = nullptr;
    std::function<void()> bannerClicked;
};

State& S() {
    static State state;
    return state;
}

// Without an engine the clock stands at 0.
double Now() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->time().unscaledTime : 0.0;
}

std::int64_t Frame() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->time().frameCount : 0;
}

// Takes a copy, so a callback that resets the shown ad or hides the banner does not destroy the
// function while it runs.
void Run(std::function<void()> fn) {
    if (fn) fn();
}

// Rounds up, so with a watchTime of 5 and 0.8 s watched, 4.2 s are left and it reads 5 s. A held
// reward also shows as earned.
std::string CountdownText(const Shown& shown, double watched) {
    const double left = std::max(0.0, S().settings.watchTime - watched);
    const int seconds = int(std::ceil(left));
    if (shown.ad.format == AdFormat::Rewarded)
        return shown.earned ? "Reward earned: close the ad" : fmt::format("Reward in {} s", seconds);
    return left > 0 ? fmt::format("Ad ends in {} s", seconds) : "Ad finished: close it";
}

// Opens the shown ad when it is due, pays its reward when its time has run, updates the
// countdown and lets the simulated viewer close it.
void AdvanceShown() {
    State& s = S();
    if (!s.shown) return;
    // The ad is dropped without its closed callback, since the object that would receive it is
    // gone.
    if (!s.shown->ad.alive()) {  // the ad object went away while on screen
        s.shown.reset();
        AdOverlay::HideFullscreen();
        return;
    }
    const double now = Now();
    if (!s.shown->open) {
        // The frame test keeps an ad from opening in the frame that asked for it, even with an
        // openDelay of 0.
        if (now < s.shown->openAt || Frame() < s.shown->openFrame) return;
        s.shown->open = true;
        s.shown->openedAt = now;
        const bool rewarded = s.shown->ad.format == AdFormat::Rewarded;
        AdOverlay::ShowFullscreen(rewarded ? "TEST AD\nRewarded ad" : "TEST AD\nInterstitial ad",
                                  fmt::format("{}\n{}", s.settings.adapter, s.shown->ad.unitId),
                                  [] { AdSimulator::PressClose(); }, [] { AdSimulator::ClickFullscreen(); });
        Run(s.shown->ad.opening);
        // The opening callback may have closed this ad, and may even have begun another; that one
        // is not open yet and must wait for its own turn.
        if (!s.shown || !s.shown->open) return;
    }
    const double watched = now - s.shown->openedAt;
    if (s.shown->ad.format == AdFormat::Rewarded && !s.shown->earned && watched >= s.settings.watchTime) {
        // Set before the callback and the roll, so the reward is decided once per ad and a close
        // from inside the handler sees it as earned.
        s.shown->earned = true;
        if (AdSimulator::Roll(s.settings.lateReward)) s.shown->rewardHeld = true;
        else Run(s.shown->ad.earned);
        // The handler may have closed the ad, which leaves nothing to count down.
        if (!s.shown) return;
    }
    AdOverlay::SetCountdown(CountdownText(*s.shown, watched));
    // Runs after the reward step, so equal times still pay. With autoClose 2 and watchTime 5 a
    // rewarded ad closes at 2 s and never earns.
    if (s.settings.autoClose >= 0 && watched >= s.settings.autoClose) AdSimulator::PressClose();
}

}  // namespace

// Works on its own copy of base, so a failure part way applies nothing. Empty items are skipped, a
// repeated key takes its last value, and empty text returns base as it was. For example "fill=0.5,
// load=2" changes those two settings and keeps the rest.
SettingsParse ParseSimulatorOverrides(std::string_view text, SimulatorSettings base) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view item = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (item.empty()) continue;
        // Splits at the first equals sign, so a text value may contain another one, but not a
        // comma.
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) return Failure(fmt::format("\"{}\" is not key=value (keys: {})", item, KeyList()));
        std::string_view name = Trim(item.substr(0, eq)), value = Trim(item.substr(eq + 1));
        const Key* key = FindKey(name);
        if (!key) return Failure(fmt::format("unknown key \"{}\" (keys: {})", name, KeyList()));
        if (key->kind == KeyKind::Text) {
            base.*(key->text) = std::string(value);
            continue;
        }
        double v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole value must be used up: "2s" stops at the s and is refused.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty())
            return Failure(fmt::format("{} takes a number, got \"{}\"", name, value));
        if (std::string problem = CheckNumber(*key, v); !problem.empty()) return Failure(problem);
        base.*(key->number) = v;
    }
    return {std::move(base), {}};
}

// Same keys and ranges as the text form, but types are strict: "0.5" in quotes or true is refused
// for a numeric key. An empty object returns base.
SettingsParse ParseSimulatorJson(const nlohmann::json& object, SimulatorSettings base) {
    if (!object.is_object()) return Failure("the simulator settings must be an object");
    for (const auto& [name, value] : object.items()) {
        const Key* key = FindKey(name);
        if (!key) return Failure(fmt::format("unknown key \"{}\" (keys: {})", name, KeyList()));
        if (key->kind == KeyKind::Text) {
            if (!value.is_string()) return Failure(fmt::format("{} must be a string", name));
            base.*(key->text) = value.get<std::string>();
            continue;
        }
        if (!value.is_number()) return Failure(fmt::format("{} must be a number", name));
        const double v = value.get<double>();
        if (std::string problem = CheckNumber(*key, v); !problem.empty()) return Failure(problem);
        base.*(key->number) = v;
    }
    return {std::move(base), {}};
}

// Refers to the live settings, so a later SetSettings or Configure shows through a reference kept
// by the caller.
const SimulatorSettings& AdSimulator::Settings() { return S().settings; }

void AdSimulator::SetSettings(SimulatorSettings settings) { S().settings = std::move(settings); }

// Overrides win over the configuration. If any part of them fails to parse, none apply and the
// configuration stands alone.
void AdSimulator::Configure(const SimulatorSettings& fromConfiguration) {
    SettingsParse parsed = ParseSimulatorOverrides(S().overrides, fromConfiguration);
    S().settings = parsed ? *parsed.settings : fromConfiguration;
}

// Only stores the text; it takes effect at the next Configure.
void AdSimulator::SetOverrides(std::string text) { S().overrides = std::move(text); }

void AdSimulator::Deliver() {
    State& s = S();
    const std::int64_t frame = Frame();
    const double now = Now();
    std::vector<QueuedEvent> due, later;
    // Ready events leave the queue before any of them runs, because a callback may call Queue and
    // change it. Both halves keep the order of queueing.
    for (QueuedEvent& e : s.queue) (e.frame <= frame && e.due <= now ? due : later).push_back(std::move(e));
    s.queue = std::move(later);  // what the events queue now waits for a later frame
    for (QueuedEvent& e : due) Run(std::move(e.fire));
    // Comes after the events, so an ad begun by one of them is seen here in the same frame but
    // opens in a later one.
    AdvanceShown();
}

// Serves the close button and autoClose alike. The ad is moved out and cleared first, so another
// can begin before the queued closed callback arrives. Returns false during the open delay, when
// there is nothing to close.
bool AdSimulator::PressClose() {
    State& s = S();
    if (!s.shown || !s.shown->open) return false;
    Shown closing = std::move(*s.shown);
    s.shown.reset();
    AdOverlay::HideFullscreen();
    Queue(closing.ad.closed);
    // A held reward follows the close: after a close in frame 10, closed is ready in frame 11 and
    // the reward in frame 12.
    if (closing.rewardHeld) Queue(closing.ad.earned, 0, 2);
    return true;
}

// The ad stays open, and each further click queues the leaving callback again.
bool AdSimulator::ClickFullscreen() {
    State& s = S();
    if (!s.shown || !s.shown->open || !s.shown->ad.leaving) return false;
    Queue(s.shown->ad.leaving);
    return true;
}

// Unlike the full-screen clicks, this runs the callback at once instead of queueing it.
bool AdSimulator::ClickBanner() {
    if (!S().bannerOnDisplay || !S().bannerClicked) return false;
    Run(S().bannerClicked);
    return true;
}

// True from BeginPresentation on, including the open delay; IsOpen waits until the ad is on
// screen.
bool AdSimulator::IsPresenting() { return S().shown.has_value(); }

bool AdSimulator::IsOpen() { return S().shown && S().shown->open; }

// Gives -1 when no ad is open, so 0 can mean watched to the end. Interstitials count down the same
// watchTime.
double AdSimulator::SecondsLeft() {
    const State& s = S();
    if (!s.shown || !s.shown->open) return -1;
    if (s.shown->earned) return 0;
    return std::max(0.0, s.settings.watchTime - (Now() - s.shown->openedAt));
}

const std::vector<RecordedRequest>& AdSimulator::Requests() { return S().requests; }

int AdSimulator::LiveBannerCount() { return int(S().banners.size()); }

// Queued events are dropped without firing, and settings and overrides return to their defaults.
// The overlay's objects stay, only hidden.
void AdSimulator::ResetForTesting() {
    AdOverlay::HideFullscreen();
    AdOverlay::HideBanner();
    S() = State{};
}

void AdSimulator::Queue(std::function<void()> event, double delay, int frames) {
    if (!event) return;
    S().queue.push_back({std::move(event), Now() + std::max(0.0, delay), Frame() + std::max(1, frames)});
}

bool AdSimulator::Roll(double p) {
    // Chances of 0 and 1 are settled without a draw, so they are exact and take nothing from the
    // random sequence.
    if (p >= 1) return true;
    if (p <= 0) return false;
    return engine::Random::value() < float(p);
}

void AdSimulator::RecordRequest(AdFormat format, std::string unitId, const AdRequest& request) {
    S().requests.push_back({format, std::move(unitId), request.testDevices()});
}

// One full-screen ad at a time: while another is waiting or open this returns false and changes
// nothing.
bool AdSimulator::BeginPresentation(Presentation presentation) {
    State& s = S();
    if (s.shown) return false;
    Shown shown;
    shown.ad = std::move(presentation);
    shown.openAt = Now() + s.settings.openDelay;
    shown.openFrame = Frame() + 1;
    s.shown = std::move(shown);
    return true;
}

// Counts the view as live; showing it is up to DisplayBanner.
void AdSimulator::AddBanner(const void* view) { S().banners.push_back(view); }

void AdSimulator::RemoveBanner(const void* view) {
    std::erase(S().banners, view);
    DisplayBanner(view, std::nullopt);
}

// The latest view to show takes the single strip. Hiding a view that has since been replaced is
// ignored, so it cannot take down its successor, and a replaced view does not come back by itself.
void AdSimulator::DisplayBanner(const void* view, std::optional<BannerStrip> strip) {
    State& s = S();
    if (!strip) {
        if (s.bannerOnDisplay != view) return;
        s.bannerOnDisplay = nullptr;
        s.bannerClicked = {};
        AdOverlay::HideBanner();
        return;
    }
    s.bannerOnDisplay = view;
    s.bannerClicked = strip->clicked;
    const std::string size = strip->size.smart ? "smart" : fmt::format("{}×{}", strip->size.width, strip->size.height);
    AdOverlay::ShowBanner(strip->size, strip->position, fmt::format("TEST AD · banner {} · {}", size, strip->unitId),
                          [] { AdSimulator::ClickBanner(); });
}

}  // namespace sdk::ads
