/*
 * Plays the game with random input and tests its state between frames. Step carries out one action
 * before a frame; Check then compares the stored data, the live singletons and the scene, and
 * returns the first fault as text. BeginRun has to come before the first Check of a reloaded
 * scene, because bounds and snapshots belong to one run. The two halves share paid_: CheckPayments
 * sets it, and the next Step may answer by repeating earlier button taps.
 */
#include "app/Monkey.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <tuple>
#include <unistd.h>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "data/CharacterInfo.h"
#include "data/SavedState.h"
#include "data/StageInfoData.h"
#include "data/UpgradeInfo.h"
#include "data/UserData.h"
#include "data/ZuData.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/world/CameraView.h"
#include "mainscreen/ZuUi.h"
#include "popups/PopupDailySpinReward.h"
#include "popups/PopupItemReward.h"
#include "popups/PopupManager.h"
#include "world/Actor.h"
#include "world/ZuBuild.h"
#include "world/ZuSpawn.h"

namespace app {

namespace {
constexpr int kPenguinHabitat = 100;  // the special animal's saved kind is (100, 0)
}  // namespace

// Spends the whole call on the release if a press is still down; otherwise draws one action and
// reports it. For Restart it only drops the button list, so the caller has to act on the returned
// value.
Monkey::Action Monkey::Step(engine::Engine& engine, ScenarioHost& host, engine::OffsetClock& clock) {
    using K = engine::InputEvent::Kind;
    ++frames_;
    if (mouseDown_) {  // a tap is a press in one frame and its release in the next
        mouseDown_ = false;
        host.FeedInput({.kind = K::MouseUp, .id = 0, .position = downAt_});
        return Action::None;
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto tap = [&](glm::vec2 at) {
        host.FeedInput({.kind = K::PointerMove, .position = at});
        host.FeedInput({.kind = K::MouseDown, .id = 0, .position = at});
        mouseDown_ = true;
        downAt_ = at;
    };
    // An impatient player: right after paying, now and then press the last two buttons again
    // at once (the popup opened again, the same upgrade), while what was paid for still runs.
    if (std::exchange(paid_, false) && unit(rng_) < 0.5) again_.assign(lastButtons_.begin(), lastButtons_.end());
    // Queued repeats go ahead of the random choice, one a call. With the releases in between, two
    // buttons take four calls: press, release, press, release.
    if (!again_.empty()) {
        ++actions_;
        tap(again_.front());
        again_.erase(again_.begin());
        // frames_ is at least 1 here, so this value makes the next button choice read the tree
        // again.
        buttonsFrame_ = -kButtonsFrames;
        return Action::Again;
    }
    if (unit(rng_) > 0.3) return Action::None;  // most frames the game just runs
    ++actions_;
    // One draw splits the actions: 45% a button, 40% a random point, 8% the back key, 6.5% a clock
    // jump, 0.5% a restart. With no button found, the first share falls through to the random
    // point.
    const double roll = unit(rng_);
    if (roll < 0.45) {
        if (frames_ - buttonsFrame_ >= kButtonsFrames) {
            buttonsFrame_ = frames_;
            buttons_.clear();
            for (const nlohmann::ordered_json& o : ObjectTree(engine)) {
                if (!o.value("active", false) || !o.contains("rect")) continue;
                bool button = false;
                for (const auto& c : o["components"]) button |= c == "Button";
                if (!button) continue;
                const auto& r = o["rect"];
                buttons_.push_back({r["x"].get<float>() + r["width"].get<float>() / 2, r["y"].get<float>() + r["height"].get<float>() / 2});
            }
        }
        if (!buttons_.empty()) {
            const glm::vec2 at = buttons_[std::uniform_int_distribution<std::size_t>(0, buttons_.size() - 1)(rng_)];
            tap(at);
            lastButtons_[0] = lastButtons_[1];
            lastButtons_[1] = at;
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
        // Drawing the exponent evenly spreads the jumps over all scales: half are below about 208
        // s, the square root of 43200. A backward draw of 7200 s is cut to 3600.
        clock.Advance(unit(rng_) < 0.25 ? -std::min(seconds, 3600.0) : seconds);
        return Action::Clock;
    }
    buttonsFrame_ = -kButtonsFrames;  // a new scene comes
    return Action::Restart;
}

// Stops at the first mismatch. An empty result also means that the store singleton exists, which
// CheckAlive and Take rely on when they use it without a test of their own.
std::string Monkey::CheckStore() {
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
    // Nothing is compared while no UserData is stored or its text does not parse. Otherwise a
    // balance changed in memory but not yet written is reported here.
    if (std::optional<engine::PrefsValue> stored = prefs.Get("UserData")) {
        const std::optional<UserData> user = UserData::FromJson(std::get<std::string>(*stored));
        if (user && (user->gold != data->_gold || user->heart != data->_heart || user->jewel != data->_jewel))
            return fmt::format("memory holds {} gold, {} hearts, {} jewels but the store {}, {}, {}", data->_gold, data->_heart,
                               data->_jewel, user->gold, user->heart, user->jewel);
    }
    if (Qo::PopupManager* popups = Qo::PopupManager::Instance()) {
        if (popups->IsActive != popups->IsOpenPopupNow())
            return fmt::format("the popup manager says {} but {} popups are open", popups->IsActive ? "open" : "closed",
                               popups->listOpenedPopupObject.size());
        for (const auto& p : popups->listOpenedPopupObject)
            if (!p) return "a destroyed popup is still on the popup stack";
        if (!popups->IsOpenPopupNow() && popups->ObjBackBlocking && popups->ObjBackBlocking->activeSelf())
            return "the back blocker is up with no popup open";
    }
    return {};
}

// Clearing runStarted_ makes the next CheckCounts take new bounds and a new payment snapshot, and
// the all-ones version stands for "not counted yet". checks_ and objects_ are left alone and go on
// across runs.
void Monkey::BeginRun() {
    runStarted_ = false;
    standing_.clear();
    countedVersion_ = ~0ull;
}

// The order matters: CheckStore proves the store is there for the others, and on a run's first
// check CheckCounts fills previous_ before CheckPayments compares with it.
std::string Monkey::Check(engine::Engine& engine) {
    ++checks_;
    if (std::string fault = CheckStore(); !fault.empty()) return fault;
    if (std::string fault = CheckCounts(engine); !fault.empty()) return fault;
    if (std::string fault = CheckAlive(engine); !fault.empty()) return fault;
    return CheckPayments();
}

// Keeps a place and a time for each animal in standing_ to find those that stopped, then compares
// the saved data with the scene. Without a spawner or main UI it reports nothing.
std::string Monkey::CheckAlive(engine::Engine& engine) {
    ZuSpawn* spawn = ZuSpawn::Instance();
    ZuUi* ui = ZuUi::Instance();
    if (!spawn || !ui) return {};
    const double now = engine.time().time;
    const engine::CameraView* closeUp = ui->_chacterCamera.Get();
    const engine::Transform* followed =
        closeUp && closeUp->gameObject()->activeInHierarchy() ? closeUp->follow.Get() : nullptr;
    for (const engine::Ref<Actor>& ref : spawn->_chaList) {
        const Actor* a = ref.Get();
        if (!a) continue;
        const glm::vec3 at = a->transform()->position();
        auto [it, added] = standing_.try_emplace(a->GetInstanceID(), Standing{at, now, checks_});
        Standing& s = it->second;
        s.seen = checks_;
        if (added) continue;
        // Shifts up to 0.0001 units count as standing. s.at is the place of the last counted move,
        // not of the last frame, so a slow drift adds up until it passes the limit.
        if (glm::distance(at, s.at) > 1e-4f) {
            s.at = at;
            s.since = now;
        } else if (now - s.since > kStandingLimit && !a->_isClickIcon && followed != a->transform()) {
            return fmt::format("{} in habitat {} has stood at ({:.1f}, {:.1f}) for {:.0f} s", a->gameObject()->name,
                               a->_moveIdx, at.x, at.z, now - s.since);
        }
    }
    // The sweep waits until the map has outgrown the list by more than 16, with 31 animals at 48
    // entries, and then drops those whose seen mark is not from this check.
    if (standing_.size() > spawn->_chaList.size() + 16)  // animals sent away
        std::erase_if(standing_, [this](const auto& entry) { return entry.second.seen != checks_; });

    // The saved animal list and the park hold the same animals.
    ZuData* data = ZuData::Instance();
    std::vector<std::pair<int, int>> saved, park;
    for (const CharacterInfo& c : data->chaList) saved.emplace_back(c.idx, c.chaIdx);
    for (const engine::Ref<Actor>& ref : spawn->_chaList)
        if (const Actor* a = ref.Get()) park.emplace_back(a->_idx, a->_chaidx);
    // Sorted because the two lists may differ in order. Equal pairs still count one by one: two
    // saved (3, 1) against one in the park is a mismatch.
    std::sort(saved.begin(), saved.end());
    std::sort(park.begin(), park.end());
    if (saved != park)
        return fmt::format("the saved animal list holds {} animals and the park {}, not the same ones", saved.size(), park.size());

    // The penguin, once won, is saved as soon as its reward card is gone.
    bool rewardOpen = false;
    if (Qo::PopupManager* popups = Qo::PopupManager::Instance())
        for (const auto& p : popups->listOpenedPopupObject) rewardOpen |= dynamic_cast<const PopupItemReward*>(p.Get()) != nullptr;
    if (!rewardOpen && data->GetRoulette() == 1 &&
        std::find(saved.begin(), saved.end(), std::pair{kPenguinHabitat, 0}) == saved.end())
        return "the penguin was won but is not in the park";

    // A showcase is awake only in a built habitat.
    const int last = std::min(data->_lastStage, 7);
    // With _lastStage at 3, habitats 0 to 2 count as built, and habitat 3 only once its glevel is
    // above 0. The message counts from 1.
    for (int s = 0; s < int(ui->_StageActor.size()); ++s) {
        const Actor* showcase = ui->_StageActor[size_t(s)].Get();
        const StageInfoData* stage = data->GetStageData(s);
        const bool built = s < last || (s == last && stage && stage->glevel > 0);
        if (showcase && showcase->gameObject()->activeInHierarchy() && !built)
            return fmt::format("habitat {}'s showcase is awake before the habitat is built", s + 1);
    }
    return {};
}

// Holds the scene's object counts to bounds set at the run's first check. The costly walk is done
// only when the engine's structure version has changed; the comparisons run each time on the kept
// figures.
std::string Monkey::CheckCounts(engine::Engine& engine) {
    ZuSpawn* spawn = ZuSpawn::Instance();
    ZuUi* ui = ZuUi::Instance();
    if (!spawn || !ui) return {};
    if (engine.structureVersion() != countedVersion_) {
        countedVersion_ = engine.structureVersion();
        countedObjects_ = 0;
        engine.ForEachObject([this](engine::GameObject&) { ++countedObjects_; }, true);
        countedCreatures_ = 0;
        engine.ForEachObject([this](engine::GameObject& go) { countedCreatures_ += go.GetComponent<Actor>() ? 1 : 0; }, false);
        // Counts a transform and everything below it. Taking one off for _trCharacter leaves the
        // animals' objects alone; the container itself stays with the others.
        std::function<std::int64_t(const engine::Transform&)> subtree = [&](const engine::Transform& t) {
            std::int64_t n = 1;
            for (int i = 0; i < t.childCount(); ++i) n += subtree(*t.GetChild(i));
            return n;
        };
        countedAnimalObjects_ = spawn->_trCharacter ? subtree(*spawn->_trCharacter) - 1 : 0;
        countedShowOrcas_ = 0;
        if (const engine::Transform* show = ui->_trOrca.Get())
            for (int i = 0; i < show->childCount(); ++i) countedShowOrcas_ += show->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    }
    const std::int64_t animals = std::int64_t(spawn->_chaList.size());
    const std::int64_t others = countedObjects_ - countedAnimalObjects_;
    // The state found first becomes the reference. With 900 other objects their bound is 2400; 5
    // animals and 20 places give 5 + 20 + 1 = 26.
    if (!runStarted_) {
        runStarted_ = true;
        objectBound_ = others + kObjectAllowance;
        std::int64_t places = 0;
        for (int p : spawn->_maxCharacter) places += std::max(p, 0);
        animalBound_ = animals + places + 1;  // the penguin joins a full park
        previous_ = Take();
        if (objects_.first < 0) objects_.first = countedObjects_;
    }
    objects_.peak = std::max(objects_.peak, countedObjects_);
    objects_.last = countedObjects_;
    objects_.creaturesPeak = std::max(objects_.creaturesPeak, countedCreatures_);
    if (others > objectBound_)
        return fmt::format("{} objects in the scene besides the animals, more than the {} of the run's start and {} more",
                           others, objectBound_ - kObjectAllowance, kObjectAllowance);
    if (animals > animalBound_) return fmt::format("{} animals in the park, more than the {} it can hold", animals, animalBound_);
    if (countedCreatures_ - animals > kOtherCreatures)
        return fmt::format("{} creatures besides the animals are awake, more than the {} of the park", countedCreatures_ - animals,
                           kOtherCreatures);
    if (countedShowOrcas_ > 1) return fmt::format("{} orcas of the arrival show are in the scene", countedShowOrcas_);
    if (countedShowOrcas_ > 0 && !ui->OrcaShowActor()) return "the orca of the arrival show stayed after its show";
    return {};
}

// Collects what a payment can take and what it can bring. An absent builder, spawner or popup
// manager leaves its field at the default.
Monkey::Snapshot Monkey::Take() {
    Snapshot s;
    ZuData* data = ZuData::Instance();
    s.gold = data->_gold;
    s.heart = data->_heart;
    s.jewel = data->_jewel;
    for (const UpgradeInfo& u : data->upgradeList) s.copies += u.cnt;
    for (const StageInfoData& st : data->stageList) s.levels += std::int64_t(st.glevel) + st.clevel;
    if (ZuBuild* build = ZuBuild::Instance()) s.building = build->_isBuild;
    if (ZuSpawn* spawn = ZuSpawn::Instance()) s.animals = spawn->_chaList.size();
    s.incubator = data->_incubator;
    if (Qo::PopupManager* popups = Qo::PopupManager::Instance())
        for (const auto& p : popups->listOpenedPopupObject)
            if (const auto* spin = dynamic_cast<const PopupDailySpinReward*>(p.Get())) s.spinning |= spin->IsSpinning();
    return s;
}

// One gain of any listed kind excuses every drop in the same frame; amounts are not matched. Gold
// going from 500 to 300 passes if levels rise from 7 to 8, and is reported as 200 gold if nothing
// rises.
std::string Monkey::CheckPayments() {
    if (!ZuData::Instance()) return {};
    const Snapshot now = Take();
    const Snapshot before = std::exchange(previous_, now);
    const bool shown = now.levels > before.levels || (now.building && !before.building) || now.animals > before.animals ||
                       now.copies > before.copies || (before.incubator == -1 && now.incubator != -1) ||
                       (now.spinning && !before.spinning);
    // Set before the return below, so that Step can also follow up a payment that did bring
    // something.
    paid_ = now.gold < before.gold || now.heart < before.heart || now.jewel < before.jewel || now.copies < before.copies;
    if (shown) return {};
    for (auto [name, was, is] : {std::tuple{"gold", before.gold, now.gold}, std::tuple{"hearts", before.heart, now.heart},
                                 std::tuple{"jewels", before.jewel, now.jewel}, std::tuple{"copies", before.copies, now.copies}})
        if (is < was)
            return fmt::format("{} {} were taken for nothing: no level, part, animal, draw, egg or spin came of it", was - is, name);
    return {};
}

// Replaces the three stored texts directly and leaves other keys alone. All eight stages get the
// same levels.
void Monkey::WriteFullPark(engine::PrefsBackend& prefs) {
    std::string stages = R"({"mainInfo":[)", animals = R"({"mainInfo":[)";
    for (int s = 0; s < 8; ++s) stages += fmt::format("{}{{\"idx\":{},\"glevel\":5,\"clevel\":1}}", s ? "," : "", s);
    // n runs on across habitats because it decides the commas of the single list; k starts again
    // in each, so four places get the kinds 0, 1, 2, 0.
    int n = 0;
    for (int s = 0; s < int(ZuSpawn::kDefaultPlaces.size()); ++s)
        for (int k = 0; k < ZuSpawn::kDefaultPlaces[size_t(s)]; ++k, ++n) animals += fmt::format("{}{{\"idx\":{},\"chaIdx\":{}}}", n ? "," : "", s, k % 3);
    prefs.Set("UserData", std::string(R"({"lastStage":8,"buildLevel":5,"gold":5000000,"heart":100000,"jewel":2000,"incubator":-1})"));
    prefs.Set("StageData", stages + "]}");
    prefs.Set("CharacterData", animals + "]}");
}

// The second number of statm is in pages: 25600 pages of 4096 bytes make 104857600 bytes. A system
// without /proc gives 0.
std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace app
