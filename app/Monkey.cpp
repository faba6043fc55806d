/*
 * Plays the game with random input and tests its state. Step makes at most one choice per call: it
 * feeds input events to the host, moves the clock, or returns Restart for the caller to carry out.
 * Check uses nothing from a Monkey: it reads the live store, the stored preferences and the popup
 * manager, and returns the text of the first fault found. Choices come from one seeded generator,
 * so adding or removing a draw changes what a given seed plays.
 */
#include "app/Monkey.h"

#include <cmath>
#include <fstream>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "data/SavedState.h"
#include "data/StageInfoData.h"
#include "data/UserData.h"
#include "data/ZuData.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "popups/PopupManager.h"

namespace app {

Monkey::Action Monkey::Step(engine::Engine& engine, ScenarioHost& host, engine::OffsetClock& clock) {
    using K = engine::InputEvent::Kind;
    ++frames_;
    // The release takes the whole frame: nothing is drawn from the generator and actions_ does not
    // grow.
    if (mouseDown_) {  // a tap is a press in one frame and its release in the next
        mouseDown_ = false;
        host.FeedInput({.kind = K::MouseUp, .id = 0, .position = downAt_});
        return Action::None;
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (unit(rng_) > 0.3) return Action::None;  // most frames the game just runs
    ++actions_;
    // The bounds below are cumulative: about 45 % buttons, 40 % random points, 8 % back, 6.5 %
    // clock and 0.5 % restart.
    const double roll = unit(rng_);
    auto tap = [&](glm::vec2 at) {
        host.FeedInput({.kind = K::PointerMove, .position = at});
        host.FeedInput({.kind = K::MouseDown, .id = 0, .position = at});
        mouseDown_ = true;
        downAt_ = at;
    };
    if (roll < 0.45) {
        // Setting buttonsFrame_ to -20 forces a refresh at the next button action, as frames_ is
        // at least 1 here and 1 + 20 passes the limit of 20.
        if (frames_ - buttonsFrame_ >= kButtonsFrames) {
            buttonsFrame_ = frames_;
            buttons_.clear();
            for (const nlohmann::ordered_json& o : ObjectTree(engine)) {
                if (!o.value("active", false) || !o.contains("rect")) continue;
                bool button = false;
                for (const auto& c : o["components"]) button |= c == "Button";
                if (!button) continue;
                const auto& r = o["rect"];
                // Taps aim at the middle of the rectangle: x 100 with width 40 gives 120.
                buttons_.push_back({r["x"].get<float>() + r["width"].get<float>() / 2, r["y"].get<float>() + r["height"].get<float>() / 2});
            }
        }
        // With no active button the roll, being below 0.45, also passes the next test, and the
        // action becomes a tap at a random point.
        if (!buttons_.empty()) {
            tap(buttons_[std::uniform_int_distribution<std::size_t>(0, buttons_.size() - 1)(rng_)]);
            return Action::Button;
        }
    }
    if (roll < 0.85) {
        const float w = float(std::max(1, engine::Screen::width())), h = float(std::max(1, engine::Screen::height()));
        tap({float(unit(rng_)) * w, float(unit(rng_)) * h});
        return Action::Tap;
    }
    if (roll < 0.93) {
        host.FeedInput({.kind = K::BackKey});
        buttonsFrame_ = -kButtonsFrames;  // a popup may close
        return Action::Back;
    }
    if (roll < 0.995) {
        // From a second to half a day: timers, the daily rule and incubation come due; one jump
        // in four goes back (up to an hour), as a device clock set back does.
        const double seconds = std::exp(std::uniform_real_distribution<double>(0.0, std::log(43200.0))(rng_));
        // The exponent is uniform, so short and long jumps both come up: half the draws are under
        // about 208 s. Going back, 10,000 s is cut to 3600.
        clock.Advance(unit(rng_) < 0.25 ? -std::min(seconds, 3600.0) : seconds);
        return Action::Clock;
    }
    buttonsFrame_ = -kButtonsFrames;  // a new scene comes
    return Action::Restart;
}

std::string Monkey::Check() {
    ZuData* data = ZuData::Instance();
    if (!data) return "no game state store in the scene";
    for (auto [name, v] : {std::pair{"gold", data->_gold}, std::pair{"hearts", data->_heart}, std::pair{"jewels", data->_jewel}})
        if (v < 0) return fmt::format("the {} balance is negative ({})", name, v);
    if (data->_lastStage < 0 || data->_lastStage > 8) return fmt::format("_lastStage is {}", data->_lastStage);
    if (data->stageList.size() != 8) return fmt::format("{} stages instead of eight", data->stageList.size());
    for (const StageInfoData& s : data->stageList)
        if (s.glevel < 0 || s.clevel < 0 || s.glevel > StageInfoData::kMaxLevel || s.clevel > StageInfoData::kMaxLevel)
            return fmt::format("stage {} has levels {} and {}", s.idx, s.glevel, s.clevel);
    const engine::PrefsBackend& prefs = engine::Prefs::Backend();
    if (std::vector<std::string> faults = SavedState::Faults(prefs); !faults.empty()) return "stored: " + faults.front();
    // The comparison is left out when no UserData is stored or its text does not parse.
    if (std::optional<engine::PrefsValue> stored = prefs.Get("UserData")) {
        const std::optional<UserData> user = UserData::FromJson(std::get<std::string>(*stored));
        if (user && (user->gold != data->_gold || user->heart != data->_heart || user->jewel != data->_jewel))
            return fmt::format("memory holds {} gold, {} hearts, {} jewels but the store {}, {}, {}", data->_gold, data->_heart,
                               data->_jewel, user->gold, user->heart, user->jewel);
    }
    // A scene without a popup manager skips these checks.
    if (Qo::PopupManager* popups = Qo::PopupManager::Instance()) {
        if (popups->IsActive != popups->IsOpenPopupNow())
            return fmt::format("the popup manager says {} but {} popups are open", popups->IsActive ? "open" : "closed",
                               popups->listOpenedPopupObject.size());
        for (const auto& p : popups->listOpenedPopupObject)
            if (!p) return "a destroyed popup is still on the popup stack";
        // Only one direction is tested: an open popup without the blocker passes.
        if (!popups->IsOpenPopupNow() && popups->ObjBackBlocking && popups->ObjBackBlocking->activeSelf())
            return "the back blocker is up with no popup open";
    }
    return {};
}

std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // The second number in statm counts pages, hence the page size.
    return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace app
