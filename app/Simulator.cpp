/*
 * Plays the game headless with a modelled player and writes what came of it as CSV files and, on
 * request, plots. RunSimulateCommand checks the command line and calls Simulate, which runs one
 * App per session over a shared temporary data folder, with the clock set to that session's start.
 * In each frame a Player hook first notes the game's state into a Record shared by the sessions,
 * then feeds input for its current gesture. After the last session the Record becomes per-minute
 * rows and milestones for WriteCsv, and the plots module is loaded if wanted.
 */
#include "app/Simulator.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/App.h"
#include "app/SessionClock.h"
#include "app/SimulationReport.h"
#include "data/ZuData.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

// Sets the length of the level lists, the rows looked up in the popups and the habitat columns of
// timeline.csv, which must all agree.
constexpr int kStages = 8;
// Simulate parses this once and uses it as second 0 of the simulation. Milestone times count from
// here, so a time of 02:00:00 on day 1 is 10:00 on the game's clock.
constexpr const char* kStart = "2027-01-04T08:00:00Z";  // a Monday morning: the first session
constexpr const char* kTables[] = {"CharacterData.csv", "GroundInfo.csv", "Shop.csv"};
constexpr glm::vec2 kGroundPoint{270, 520};  // open ground between the panels on a 540 x 960 screen
// The habitat number, from 1 to kStages, is appended to this to get a row's path.
constexpr const char* kBuildRows = "Canvas/Popups/PopupBuild/List/Content/Stage";

// The active scene wins when both scenes hold the path. Null when neither does, which Active,
// RectOf and TextAt accept.
engine::GameObject* Find(engine::Engine& engine, std::string_view path) {
    if (engine::GameObject* go = engine.activeScene().Find(path)) return go;
    return engine.persistentScene().Find(path);
}

bool Active(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// Gives nothing for a null object or one whose transform is not a RectTransform, so callers can
// pass on the result of Find unchecked.
std::optional<engine::Rect> RectOf(const engine::GameObject* go) {
    if (!go) return std::nullopt;
    auto* rect = dynamic_cast<const engine::RectTransform*>(go->transform());
    if (!rect) return std::nullopt;
    return rect->ScreenRect();
}

// A missing object or text component reads as an empty string. ReadMoney turns that into no value,
// so a missing price is never taken for a price of 0.
std::string TextAt(engine::Engine& engine, std::string_view path) {
    engine::GameObject* go = Find(engine, path);
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string();
}

// A money text as the counters and prices show it ("950", "1.25a", "3b"), read as a person
// reads it: the shown digits times the unit (a = thousand, b = million, ...).
std::optional<double> ReadMoney(std::string_view text) {
    // back() on an empty view is undefined, so the empty text has to leave first.
    if (text.empty()) return std::nullopt;
    double unit = 1;
    if (char last = text.back(); last >= 'a' && last <= 'i') {
        // The letter's place gives the power of 1000: for "3b", 'b' - 'a' + 1 = 2, so the unit is
        // 1,000,000 and the result 3,000,000; "1.25a" gives 1250.
        unit = std::pow(1000.0, double(last - 'a' + 1));
        text.remove_suffix(1);
    }
    char* end = nullptr;
    // strtod needs a terminated string, which a view with its suffix removed is not.
    std::string digits(text);
    double value = std::strtod(digits.c_str(), &end);
    // Refuses text with no number in front, such as a lone "a", and text with anything left over
    // after the number.
    if (end == digits.c_str() || *end != '\0') return std::nullopt;
    return value * unit;
}

// What the report reads from the game each frame.
struct Observation {
    std::int64_t gold = 0, hearts = 0, jewels = 0;
    std::vector<int> ground, animal;
    int animals = 0;
};

// Reads levels and balances from the game's data, not from the screen, so they are exact where the
// shown texts are shortened. The level lists get kStages entries in any case, with 0 for a stage
// without data, so later code can index them by habitat.
Observation Observe(engine::Engine& engine) {
    Observation o;
    ZuData* data = ZuData::Instance();
    o.gold = data->_gold;
    o.hearts = data->_heart;
    o.jewels = data->_jewel;
    for (int i = 0; i < kStages; ++i) {
        const StageInfoData* stage = data->GetStageData(i);
        o.ground.push_back(stage ? stage->glevel : 0);
        o.animal.push_back(stage ? stage->clevel : 0);
    }
    if (engine::GameObject* animals = Find(engine, "World/Animals"))
        for (const auto& child : animals->children()) o.animals += child->activeInHierarchy() ? 1 : 0;
    return o;
}

// Every building part of the habitat stands.
bool HabitatComplete(engine::Engine& engine, int stage) {
    engine::GameObject* build = Find(engine, fmt::format("Park/Habitats/Stage{}/Build", stage + 1));
    // all_of is true for an empty range, so a habitat without parts would count as complete
    // without this test. `stage` counts from 0 while the object names count from 1.
    if (!build || build->children().empty()) return false;
    return std::all_of(build->children().begin(), build->children().end(), [](const auto& part) { return part->activeInHierarchy(); });
}

// Fixes the rows of milestones.csv and their order, whatever order they were reached in. The names
// must match those Player::Note records under, as Simulate looks them up by text; a name without a
// record keeps its row with empty cells.
std::vector<std::string> MilestoneNames() {
    std::vector<std::string> names{"first_build"};
    for (int i = 1; i <= kStages; ++i) {
        names.push_back(fmt::format("habitat{}_opened", i));
        names.push_back(fmt::format("habitat{}_completed", i));
    }
    for (const char* n : {"first_egg_bought", "first_egg_hatched", "first_spin", "first_gacha"}) names.emplace_back(n);
    return names;
}

// What the simulation keeps across sessions.
struct Record {
    std::map<std::int64_t, TimelineRow> minutes;                 // sampled while the game runs
    std::map<std::int64_t, std::array<std::int64_t, 3>> earned;  // gold, hearts, jewels earned per minute
    std::map<std::string, double> firsts;
    std::int64_t nextMinute = 0;
    std::optional<std::vector<int>> startGround;  // a new game's levels (habitat 1 stands at 1)
};

// The modelled player of one session: a frame hook of the app. Each frame it reads the
// state for the report, then feeds at most one frame's input of its current gesture; a new
// gesture starts at its pace (tapsPerSecond).
class Player {
public:
    // `step`: the game time of a frame, so that gestures last the same game time at any step.
    Player(const PlayerProfile& profile, double sessionStart, double sessionLength, double step, Record& record)
        : profile_(profile), start_(sessionStart), length_(sessionLength), step_(step), record_(record) {}

    bool Frame(App& app) {
        engine::Engine& engine = app.engine();
        const double t = engine.time().unscaledTime;
        // Comes before the end test so that the closing frame is still observed, and before Act
        // because BuyEgg reads the levels noted in this frame.
        Note(engine, t);
        if (t >= length_) return false;
        // Within half a frame is on time: frame times are sums of rounded steps.
        if (pending_.empty() && t + 0.5 * step_ >= nextAction_) {
            // Set before Act, which may replace it with a longer wait. The max drops missed turns
            // instead of catching up in a burst: at 3 taps a second, a turn due at 10 but taken at
            // 12 moves the next one to 12, not 10.33. That next gesture still waits until the
            // pending frames are used up.
            nextAction_ = std::max(nextAction_ + 1.0 / profile_.tapsPerSecond, t);
            Act(engine, t);  // a gesture's first frame goes in with this frame
        }
        if (!pending_.empty()) {
            // One entry of pending_ is one frame's events, so a gesture plays out over as many
            // frames as it has entries.
            for (const engine::InputEvent& ev : pending_.front()) app.FeedInput(ev);
            pending_.pop_front();
        }
        return true;
    }

    double frames() const { return frames_; }

private:
    // Press and release go into two separate frames, so the game runs a frame with the pointer
    // down. The move shares the press's frame, so the pointer is already in place.
    void Tap(glm::vec2 p) {
        pending_.push_back({{.kind = engine::InputEvent::Kind::PointerMove, .position = p},
                            {.kind = engine::InputEvent::Kind::MouseDown, .id = 0, .position = p}});
        pending_.push_back({{.kind = engine::InputEvent::Kind::MouseUp, .id = 0, .position = p}});
    }

    void Drag(glm::vec2 from, glm::vec2 to, double seconds) {
        // Turns the duration into whole frames, at least one so that the drag always moves. 0.5 s
        // at a step of 0.25 s gives 2 moves, to the middle and to the end; with the press and the
        // release the gesture takes 4 frames.
        const int frames = std::max(1, int(std::lround(seconds / step_)));
        pending_.push_back({{.kind = engine::InputEvent::Kind::PointerMove, .position = from},
                            {.kind = engine::InputEvent::Kind::MouseDown, .id = 0, .position = from}});
        for (int i = 1; i <= frames; ++i)
            pending_.push_back({{.kind = engine::InputEvent::Kind::PointerMove, .position = from + (to - from) * (float(i) / float(frames))}});
        pending_.push_back({{.kind = engine::InputEvent::Kind::MouseUp, .id = 0, .position = to}});
    }

    // Queues nothing when the widget has no screen rectangle; the turn then passes without input.
    void TapWidget(engine::GameObject* go) {
        if (std::optional<engine::Rect> r = RectOf(go)) Tap(r->center());
    }

    // Picks one thing to do, by priority: the title, an open popup, a paying icon, a trip to the
    // shop, and otherwise a tap on the ground. The early returns keep the lower choices from
    // reaching through the title or a popup.
    void Act(engine::Engine& engine, double t) {
        if (engine::GameObject* title = Find(engine, "Canvas/Title"); Active(title)) {
            // The title is pressed once. While it stays active the later turns do nothing, as the
            // return below is taken either way.
            if (t >= 0.3 && !titlePressed_) {
                TapWidget(title);
                titlePressed_ = true;
                nextAction_ = t + 1.5;  // the title fades and the panels come in
            }
            return;
        }
        if (engine::GameObject* popup = OpenPopup(engine)) {
            // Shop and BuyEgg return true when they have queued a step and want the popup kept
            // open. On false, control falls through to closing it, as for any other popup.
            if (popup->name == "PopupBuild" && Shop(engine, t)) return;
            if (popup->name == "PopupEgg" && BuyEgg(engine, t)) return;
            engine::GameObject* close = Find(engine, fmt::format("Canvas/Popups/{}/Close", popup->name));
            if (Active(close))
                TapWidget(close);
            else
                pending_.push_back({{.kind = engine::InputEvent::Kind::BackKey}});
            return;
        }
        if (engine::GameObject* icon = TapIcon(engine, t >= nextEgg_)) {
            if (icon->transform()->parent()->gameObject()->name == "EggStandIcon") {
                // The egg stand then gets no further tap for 30 s. Without the pause an icon that
                // stays visible could be chosen again after each visit, and the shop and the
                // ground below would not get their turn.
                nextEgg_ = t + 30;
                eggTried_ = false;
            }
            TapWidget(icon);
            return;
        }
        if (t >= nextShop_) {
            // Moved on even if the button is not active, so a missed trip is tried again after
            // shopEvery rather than at each turn.
            nextShop_ = t + profile_.shopEvery;
            if (engine::GameObject* build = Find(engine, "Canvas/Main/Bottom/Build/Button"); Active(build)) {
                TapWidget(build);
                // Shop's limits on scrolls and purchases count per visit, so they start afresh
                // here.
                scrolls_ = 0;
                buys_ = 0;
                nextAction_ = t + 0.5;  // the popup opens
                return;
            }
        }
        Tap(kGroundPoint);
    }

    // The popup on top of the popup layer (a screen widget other than the blocker), or nullptr.
    static engine::GameObject* OpenPopup(engine::Engine& engine) {
        // Later children are taken as lying on top, so the loop keeps the last match.
        engine::GameObject* layer = Find(engine, "Canvas/Popups");
        engine::GameObject* top = nullptr;
        if (layer)
            for (const auto& child : layer->children())
                if (child->name != "Blocker" && child->activeInHierarchy() && RectOf(child.get())) top = child.get();
        return top;
    }

    // The button of an icon that pays or gives when tapped: the animals' hearts, the gift, and
    // (with `egg`) the egg stand's, which opens the egg popup or hatches a ready egg. The orca's
    // offer of an ad is left alone.
    static engine::GameObject* TapIcon(engine::Engine& engine, bool egg) {
        engine::GameObject* icons = Find(engine, "Canvas/Icons");
        if (!icons) return nullptr;
        for (const auto& icon : icons->children()) {
            if (!icon->activeInHierarchy()) continue;
            if (icon->name != "Icon" && icon->name != "GiftIcon" && !(egg && icon->name == "EggStandIcon")) continue;
            for (const auto& part : icon->children())
                if (part->name == "Button" && part->activeInHierarchy()) return part.get();
        }
        return nullptr;
    }

    // In the build popup: first scrolls down to the last row it can reach (the newest habitat),
    // then presses the first build of a new habitat when it can afford it, else the cheapest
    // upgrade it can afford among the rows it sees (the price as a share of the balance it is
    // paid from); false when it is done and closes the popup.
    bool Shop(engine::Engine& engine, double t) {
        // Ends the visit after ten purchases even if more is affordable, so the player gets back
        // to tapping.
        if (buys_ >= 10) return false;
        std::optional<engine::Rect> list = RectOf(Find(engine, "Canvas/Popups/PopupBuild/List"));
        if (!list) return false;
        // Balances and prices are read from the shown texts, as a person would see them. An
        // unreadable balance counts as 0, which rules out the purchases paid from it.
        const double gold = ReadMoney(TextAt(engine, "Canvas/Main/Top/Coin/Amount")).value_or(0);
        const double hearts = ReadMoney(TextAt(engine, "Canvas/Main/Top/Heart/Amount")).value_or(0);
        engine::GameObject* best = nullptr;
        // Above any share that can occur, since an affordable price is at most the whole balance,
        // a share of 1.
        double bestShare = 3;
        bool below = false;
        for (int k = 1; k <= kStages; ++k) {
            const std::string row = fmt::format("{}{}", kBuildRows, k);
            for (auto [button, balance] : {std::pair{"/Next/Build", gold}, std::pair{"/Habit/Ground/GroundUpgrade", gold},
                                           std::pair{"/Habit/Animal/AnimalUpgrade", hearts}}) {
                engine::GameObject* go = Find(engine, row + button);
                if (!Active(go)) continue;
                std::optional<engine::Rect> r = RectOf(go);
                if (!r) continue;
                if (!list->Contains(r->center())) {
                    // Screen y grows upwards here, so a centre under the list's lower edge means
                    // there is more to scroll to. Buttons above the list are skipped without
                    // asking for a scroll.
                    below = below || r->center().y < list->y;
                    continue;
                }
                std::optional<double> price = ReadMoney(TextAt(engine, row + button + "/Price"));
                // The test for a positive balance also keeps the division below from dividing by
                // zero when a price is 0.
                if (!price || *price > balance || balance <= 0) continue;
                double share = *price / balance;
                // Shares run from 0 to 1, so taking off 2 puts a new habitat ahead of each
                // upgrade: at 900 of 1000 gold it scores 0.9 - 2 = -1.1 and beats an upgrade at
                // 0.1.
                if (std::string_view(button) == "/Next/Build") share -= 2;  // a new habitat first
                if (share < bestShare) {
                    bestShare = share;
                    best = go;
                }
            }
        }
        // Scrolling comes before buying, so the choice is made among the rows in view at the end.
        // The limit of 4 keeps a list that does not move from holding the player here.
        if (below && scrolls_ < 4) {
            ++scrolls_;
            const float x = list->x + list->width * 0.5f;
            // Dragging upwards pulls the lower rows into view, by 70% of the list's height: 350 in
            // a list 500 high. Starting and ending inside the list keeps the gesture on it.
            Drag({x, list->y + list->height * 0.15f}, {x, list->y + list->height * 0.85f}, 0.5);
            nextAction_ = t + 1.5;  // the list settles
            return true;
        }
        // Closes the scrolling phase for this visit, so a purchase that changes the rows does not
        // start it again.
        scrolls_ = 4;
        if (best) {
            // Buys one thing per call. Shop runs again half a second later and reads the new
            // prices and balances before the next choice.
            TapWidget(best);
            ++buys_;
            nextAction_ = t + 0.5;
            return true;
        }
        return false;
    }

    // In the egg popup: one try at buying the egg of the newest open habitat it can see and
    // afford; false when it closes the popup.
    bool BuyEgg(engine::Engine& engine, double t) {
        if (eggTried_ || !last_) return false;
        // Set before the search, so that whether or not an egg is bought the next call returns
        // false and the popup is closed.
        eggTried_ = true;
        std::optional<engine::Rect> list = RectOf(Find(engine, "Canvas/Popups/PopupEgg/List"));
        const double gold = ReadMoney(TextAt(engine, "Canvas/Main/Top/Coin/Amount")).value_or(0);
        // Runs from the highest habitat number down, so the first row that passes is the newest
        // one. Without a list rectangle the loop does not run.
        for (int k = kStages; k >= 1 && list; --k) {
            if (last_->ground[size_t(k - 1)] < 1) continue;
            const std::string row = fmt::format("Canvas/Popups/PopupEgg/List/Content/Egg{}", k);
            engine::GameObject* buy = Find(engine, row + "/Buy");
            std::optional<engine::Rect> r = RectOf(buy);
            if (!Active(buy) || !r || !list->Contains(r->center()) || TextAt(engine, row + "/State") != "Buy") continue;
            // A price that cannot be read counts as 1e300, more than the gold at hand, so that egg
            // is skipped.
            if (ReadMoney(TextAt(engine, row + "/Buy/Price")).value_or(1e300) > gold) continue;
            TapWidget(buy);
            nextAction_ = t + 0.5;
            return true;
        }
        return false;
    }

    // Reads the state: each new game minute becomes a timeline row, the balances' rises are
    // counted as earnings, and firsts are noted.
    void Note(engine::Engine& engine, double t) {
        ++frames_;
        // Seconds since the start of the whole simulation, while t starts at 0 in each session.
        const double at = start_ + t;
        Observation o = Observe(engine);
        const auto minute = std::int64_t(std::floor(at / 60.0));
        // The first frame of a session has nothing to compare with, so a change of balance since
        // the last session is not counted as earned.
        if (last_) {
            auto& earned = record_.earned[minute];
            // Only the net rise between two frames counts. Gold going from 500 to 450 adds 0, not
            // -50, so spending does not eat into the earnings; a gain and a payment within one
            // frame are seen as their difference.
            earned[0] += std::max<std::int64_t>(0, o.gold - last_->gold);
            earned[1] += std::max<std::int64_t>(0, o.hearts - last_->hearts);
            earned[2] += std::max<std::int64_t>(0, o.jewels - last_->jewels);
        }
        while (record_.nextMinute <= minute) {
            TimelineRow row{.minute = record_.nextMinute, .open = true, .gold = o.gold, .hearts = o.hearts, .jewels = o.jewels,
                            .groundLevels = o.ground, .animalLevels = o.animal, .animals = o.animals};
            record_.minutes[record_.nextMinute++] = std::move(row);
        }
        // Keeps the earliest time of a name. The record outlives the session, so a state that
        // still holds in later sessions does not overwrite it.
        auto first = [&](const std::string& name, bool reached) {
            if (reached && !record_.firsts.count(name)) record_.firsts[name] = at;
        };
        // Taken once, in the very first frame of the simulation. Levels the new game starts with
        // are thus not mistaken for a first build below.
        if (!record_.startGround) record_.startGround = o.ground;
        for (int i = 0; i < kStages; ++i) {
            first(fmt::format("habitat{}_opened", i + 1), o.ground[size_t(i)] >= 1);
            first("first_build", o.ground[size_t(i)] > (*record_.startGround)[size_t(i)]);
        }
        const int incubator = ZuData::Instance()->_incubator;
        // A value of 0 or more stands for an egg in the incubator. lastIncubator_ starts at -1 in
        // each session, so without last_ an egg left from an earlier session would look newly
        // bought in the first frame.
        first("first_egg_bought", incubator >= 0 && lastIncubator_ < 0 && last_);
        first("first_egg_hatched", incubator < 0 && lastIncubator_ >= 0);
        lastIncubator_ = incubator;
        if (t >= nextPartsCheck_) {
            // HabitatComplete walks the scene for each open habitat, so it runs once per game
            // second. A completion may therefore be noted up to about a second late.
            nextPartsCheck_ = t + 1.0;
            for (int i = 0; i < kStages; ++i)
                if (o.ground[size_t(i)] >= 1) first(fmt::format("habitat{}_completed", i + 1), HabitatComplete(engine, i));
        }
        // Must stay last: the earnings above compare with the previous frame, and `o` is empty of
        // its lists after the move.
        last_ = std::move(o);
    }

    const PlayerProfile& profile_;
    double start_;
    double length_;
    double step_;
    Record& record_;
    // Empty between gestures, which is what lets Frame start a new one.
    std::deque<std::vector<engine::InputEvent>> pending_;  // the frames of the gesture under way
    std::optional<Observation> last_;
    double nextAction_ = 0;
    // The first trip to the shop comes no sooner than 5 s into a session.
    double nextShop_ = 5;
    double nextPartsCheck_ = 0;
    bool titlePressed_ = false;
    double nextEgg_ = 0;
    bool eggTried_ = false;
    int lastIncubator_ = -1;
    int scrolls_ = 0;
    int buys_ = 0;
    double frames_ = 0;
};

// A temporary folder, removed with what it holds; in memory (/dev/shm) where the system has
// one, as the store syncs each save to its disk.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& prefix) {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        // mkdtemp fills in the X's of the pattern in place. On failure the path stays empty, which
        // Simulate checks for and the destructor skips.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // remove_all deletes links without following them, so the assets and tables linked in by
        // LinkAssets are left untouched. The error code form keeps the destructor from throwing.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The assets as the game reads them, with the design tables of `tables`: a folder of links
// to every entry of the assets but LocalSpec, which links to the tables.
bool LinkAssets(const std::filesystem::path& assets, const std::filesystem::path& tables, const std::filesystem::path& into,
                std::string& error) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets, ec)) {
        const std::filesystem::path name = entry.path().filename();
        // A relative link target is resolved from the folder of the link, not from the working
        // folder, so the targets have to be absolute.
        const std::filesystem::path target = name == "LocalSpec" ? std::filesystem::absolute(tables) : std::filesystem::absolute(entry.path());
        std::filesystem::create_directory_symlink(target, into / name, ec);
        if (ec) break;
    }
    // Covers assets that have no LocalSpec of their own to be replaced.
    if (!std::filesystem::exists(into / "LocalSpec")) std::filesystem::create_directory_symlink(std::filesystem::absolute(tables), into / "LocalSpec", ec);
    if (ec) error = fmt::format("cannot link the assets into {}: {}", into.string(), ec.message());
    return !ec;
}

// A progress line on stderr, redrawn in place with a carriage return. It stays silent unless
// stderr is a terminal, so redirected output gets no control characters.
class Progress {
public:
    Progress(bool show, double totalSeconds) : show_(show && isatty(STDERR_FILENO)), total_(totalSeconds) {}
    // `done` is the position in simulated time, closed hours included, and drives the bar;
    // `played` counts only the time in sessions and gives the speed. Calls less than 250 ms after
    // the last drawing are dropped, unless forced as the final one is.
    void Update(double done, double played, bool force = false) {
        if (!show_) return;
        auto now = std::chrono::steady_clock::now();
        if (!force && now - last_ < std::chrono::milliseconds(250)) return;
        last_ = now;
        const double wall = std::chrono::duration<double>(now - begin_).count();
        const int width = 30;
        // The clamp keeps both string lengths from going negative. Half way gives 15 signs of 30.
        const int filled = int(std::lround(width * std::clamp(done / total_, 0.0, 1.0)));
        std::fprintf(stderr, "\rsimulate [%s%s] day %.1f of %.1f, %.0f game s per s ", std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), done / 86400.0, total_ / 86400.0, wall > 0 ? played / wall : 0.0);
        std::fflush(stderr);
    }
    void Finish() {
        if (show_) std::fprintf(stderr, "\n");
    }

private:
    bool show_;
    double total_;
    std::chrono::steady_clock::time_point begin_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

bool WriteCsv(const std::filesystem::path& out, const SimulationResult& result, std::string& error) {
    std::ofstream timeline(out / "timeline.csv", std::ios::binary);
    timeline << "minute,open,gold,hearts,jewels";
    // The order of the columns here must match the order of the values written per row below.
    for (int i = 1; i <= kStages; ++i) timeline << ",habitat" << i << "_ground,habitat" << i << "_animal";
    timeline << ",animals,gold_per_hour,hearts_per_hour,jewels_per_hour\n";
    for (const TimelineRow& r : result.timeline) {
        timeline << r.minute << ',' << (r.open ? 1 : 0) << ',' << r.gold << ',' << r.hearts << ',' << r.jewels;
        for (int i = 0; i < kStages; ++i) timeline << ',' << r.groundLevels[size_t(i)] << ',' << r.animalLevels[size_t(i)];
        timeline << ',' << r.animals << ',' << r.goldPerHour << ',' << r.heartsPerHour << ',' << r.jewelsPerHour << '\n';
    }
    std::ofstream milestones(out / "milestones.csv", std::ios::binary);
    milestones << "milestone,seconds,day,time\n";
    for (const Milestone& m : result.milestones) {
        milestones << m.name << ',';
        if (m.seconds) {
            const auto s = std::int64_t(std::floor(*m.seconds));
            // Days count from 1 and the time is that since the day's start: 93784.5 s is written
            // as 93784.50,2,02:03:04, as 93784 = 86400 + 7384.
            milestones << fmt::format("{:.2f},{},{:02}:{:02}:{:02}", *m.seconds, s / 86400 + 1, s % 86400 / 3600, s % 3600 / 60, s % 60);
        } else {
            // Leaves seconds, day and time empty, so the row still has its four columns.
            milestones << ",,";
        }
        milestones << '\n';
    }
    if (!timeline || !milestones) {
        error = fmt::format("cannot write the report's CSV files in {}", out.string());
        return false;
    }
    return true;
}

}  // namespace

std::optional<PlayerProfile> FindPlayer(const std::string& name) {
    // Session starts are hours after the day's beginning at 08:00, so this player opens the game
    // at 08:00, 13:00 and 20:00, for ten minutes each.
    if (name == "active") return PlayerProfile{.name = name, .sessionStarts = {0, 5, 12}, .sessionSeconds = 600, .tapsPerSecond = 3, .shopEvery = 15};
    if (name == "idle") return PlayerProfile{.name = name, .sessionStarts = {0, 12}, .sessionSeconds = 60, .tapsPerSecond = 1, .shopEvery = 20};
    // The active player's habits without ever closing the game.
    if (name == "nonstop") return PlayerProfile{.name = name, .sessionStarts = {0}, .sessionSeconds = 0, .tapsPerSecond = 3, .shopEvery = 15};
    return std::nullopt;
}

std::string PlayerNames() { return "active, idle, nonstop"; }

namespace {

// The plots module's entry point, loaded on first use from the app's own folder (else where the
// loader finds it); it stays loaded. Null with `error` when it cannot be had.
WriteSimulationReportFunction* PlotsModule(std::string& error) {
    static WriteSimulationReportFunction* entry = nullptr;
    // Only a success is remembered; after a failure the next call tries to load the module again.
    if (entry) return entry;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string why = "the app's folder is unknown";
    void* module = nullptr;
    if (!ec) {
        // RTLD_NOW resolves the module's symbols while loading, so a missing function shows up
        // here as an error and not later in the middle of a plot.
        module = dlopen((self.parent_path() / kPlotsModule).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) why = dlerror();
    }
    // The second try leaves `why` alone, so the message tells what went wrong in the app's own
    // folder.
    if (!module) module = dlopen(kPlotsModule, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = fmt::format("the plots cannot be drawn: {}", why);
        return nullptr;
    }
    // The cast cannot be checked, so the module's function must have exactly the signature that
    // WriteSimulationReportFunction declares.
    entry = reinterpret_cast<WriteSimulationReportFunction*>(dlsym(module, kWriteSimulationReportSymbol));
    if (!entry) error = fmt::format("the plots cannot be drawn: {} has no {}", kPlotsModule, kWriteSimulationReportSymbol);
    return entry;
}

}  // namespace

// `error` is filled by PlotsModule when the module cannot be had, and otherwise left to the
// module's own function.
bool WriteSimulationReport(const SimulationOptions& options, const SimulationResult& result, std::string& error) {
    WriteSimulationReportFunction* write = PlotsModule(error);
    return write && write(options, result, error);
}

// Returns 0 on success, 2 for an unknown player and 1 for other failures. `resultOut` may be null
// and is filled only on success.
int Simulate(const SimulationOptions& options, SimulationResult* resultOut) {
    const auto begin = std::chrono::steady_clock::now();
    std::optional<PlayerProfile> profile = FindPlayer(options.player);
    if (!profile) {
        std::fprintf(stderr, "idlepark simulate: unknown player \"%s\" (players: %s)\n", options.player.c_str(), PlayerNames().c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    if (ec) {
        std::fprintf(stderr, "idlepark simulate: cannot make the report folder %s: %s\n", options.out.string().c_str(), ec.message().c_str());
        return 1;
    }
    // One data folder serves all sessions, so a session finds what the one before it saved. Both
    // folders are removed on every return from here on.
    TempFolder data("idlepark-simulate-data");
    TempFolder assets("idlepark-simulate-assets");
    if (data.path.empty() || assets.path.empty()) {
        std::fprintf(stderr, "idlepark simulate: cannot make a temporary folder\n");
        return 1;
    }
    std::filesystem::path assetRoot = options.assets;
    if (!options.tables.empty()) {
        std::string error;
        if (!LinkAssets(options.assets, options.tables, assets.path, error)) {
            std::fprintf(stderr, "idlepark simulate: %s\n", error.c_str());
            return 1;
        }
        assetRoot = assets.path;
    }

    const double total = options.days * 86400.0;
    const std::int64_t startMicros = *SessionClock::ParseUtc(kStart);
    Record record;
    Progress progress(options.progress, total);
    SimulationResult result;
    double played = 0;
    for (int day = 0; day * 86400.0 < total; ++day) {
        for (double hour : profile->sessionStarts) {
            const double start = day * 86400.0 + hour * 3600.0;
            // The starts of a day are in rising order, so the rest of the day lies beyond the end
            // too.
            if (start >= total) break;
            // A session is cut where the simulated time ends: with 18144 s in total, the active
            // player's session at 18000 s lasts 144 s instead of 600.
            const double length = std::min(profile->sessionSeconds > 0 ? profile->sessionSeconds : total, total - start);
            AppOptions app;
            app.dataDir = data.path;
            app.assets = assetRoot;
            // Gives each session its own seed in a repeatable way: seed 7 plays its third session
            // with 7002.
            app.seed = options.seed * 1000u + std::uint32_t(result.sessions);
            app.headless = true;
            // Counts 60 frames to the second: a step of 0.25 s gives a scale of 15, and 15 / 60 is
            // 0.25 s of game time per frame.
            app.timeScale = float(options.step * 60.0);
            // A few frames longer than the session, so that it is normally the player's hook that
            // ends it, after noting the closing state.
            app.seconds = length + 4 * options.step;
            app.summary = false;
            // Set before the App is made, so the game sees this session's time from its start.
            engine::Clock::SetSource(std::make_shared<SessionClock>(startMicros + std::int64_t(std::llround(start * 1e6)), 0));
            Player player(*profile, start, length, options.step, record);
            int status = 0;
            {
                // The block destroys the game while its clock is still set and before the next
                // session opens the same data folder. The player is declared outside it, as the
                // hook refers to it until the game is gone.
                App game(std::move(app));
                game.AddFrameHook([&](App& a) {
                    bool going = player.Frame(a);
                    if (std::int64_t(player.frames()) % 64 == 0) progress.Update(start + a.engine().time().unscaledTime, played + a.engine().time().unscaledTime);
                    return going;
                });
                status = game.Run();
            }
            engine::Clock::SetSource(nullptr);
            ++result.sessions;
            played += length;
            // One failed session ends the simulation without a report, as later ones would build
            // on its data.
            if (status != 0) {
                progress.Finish();
                std::fprintf(stderr, "idlepark simulate: session %d (day %d) ended with status %d\n", result.sessions, day + 1, status);
                return 1;
            }
            progress.Update(start + length, played);
        }
    }
    progress.Update(total, played, true);
    progress.Finish();

    // One row per game minute; while the game is closed nothing in it changes.
    const auto minutes = std::int64_t(std::floor(total / 60.0));
    // The level lists need kStages entries because WriteCsv indexes each row by habitat.
    TimelineRow last{.groundLevels = std::vector<int>(kStages, 0), .animalLevels = std::vector<int>(kStages, 0)};
    std::array<std::int64_t, 3> hour{};
    std::deque<std::array<std::int64_t, 3>> window;
    // Both ends are included, so one day gives 1441 rows, from minute 0 to 1440.
    for (std::int64_t m = 0; m <= minutes; ++m) {
        if (auto it = record.minutes.find(m); it != record.minutes.end()) {
            last = it->second;
        } else {
            last.minute = m;
            last.open = false;
        }
        std::array<std::int64_t, 3> earned{};
        if (auto it = record.earned.find(m); it != record.earned.end()) earned = it->second;
        window.push_back(earned);
        for (size_t i = 0; i < 3; ++i) hour[i] += earned[i];
        // Keeps running sums over the last 60 minutes: at minute 60 the earnings of minute 0 drop
        // out. In the first hour the sum covers only the minutes so far and is not scaled up: at
        // 100 gold a minute, row 9 shows 1000 and row 59 shows 6000.
        if (window.size() > 60) {
            for (size_t i = 0; i < 3; ++i) hour[i] -= window.front()[i];
            window.pop_front();
        }
        TimelineRow row = last;
        row.goldPerHour = hour[0];
        row.heartsPerHour = hour[1];
        row.jewelsPerHour = hour[2];
        result.timeline.push_back(std::move(row));
    }
    for (const std::string& name : MilestoneNames()) {
        auto it = record.firsts.find(name);
        result.milestones.push_back({name, it == record.firsts.end() ? std::nullopt : std::optional<double>(it->second)});
    }
    // Real time, so it differs from run to run; it is kept out of the CSV files, which the same
    // seed should reproduce.
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    std::string error;
    // The CSV files come first, so they are there even if the plots fail, though the run then
    // still returns 1.
    if (!WriteCsv(options.out, result, error) || (options.plots && !WriteSimulationReport(options, result, error))) {
        std::fprintf(stderr, "idlepark simulate: %s\n", error.c_str());
        return 1;
    }
    if (resultOut) *resultOut = std::move(result);
    return 0;
}

int RunSimulateCommand(int argc, char** argv) {
    CLI::App cli{"idlepark simulate: plays the game headless as a modelled player and writes a report", "idlepark simulate"};
    SimulationOptions o;
    bool noProgress = false;
    bool log = false;
    cli.add_option("--days", o.days, "Days of game time to play")->capture_default_str();
    cli.add_option("--seed", o.seed, "Seed of the random generator; the same seed, tables and player give the same CSV files")
        ->capture_default_str();
    cli.add_option("--player", o.player, "The modelled player: " + PlayerNames())->capture_default_str();
    cli.add_option("--tables", o.tables, "A folder of design tables (CharacterData.csv, GroundInfo.csv, Shop.csv) to play with");
    cli.add_option("--out", o.out, "The report's folder")->capture_default_str();
    cli.add_option("--assets", o.assets, "Assets folder")->capture_default_str();
    cli.add_option("--step", o.step, "Game seconds per frame, at most 1/3")->capture_default_str();
    cli.add_flag("--no-progress", noProgress, "No progress bar");
    cli.add_flag("--log", log, "The game's log lines on stderr");
    bool noPlots = false;
    cli.add_flag("--no-plots", noPlots, "Only the CSV files: no plots, no report.md");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    o.progress = !noProgress;
    o.plots = !noPlots;
    auto bad = [](const std::string& message) {
        std::fprintf(stderr, "idlepark simulate: %s\n", message.c_str());
        return 2;
    };
    // Written as a negation so that NaN, for which each comparison is false, is refused too. The
    // same holds for the step below.
    if (!(o.days > 0)) return bad(fmt::format("--days must be more than 0, got {}", o.days));
    if (!FindPlayer(o.player)) return bad(fmt::format("unknown player \"{}\" (players: {})", o.player, PlayerNames()));
    // The small margin lets a rounded third through, such as 0.3333333334.
    if (!(o.step > 0 && o.step <= 1.0 / 3.0 + 1e-9)) return bad(fmt::format("--step must be more than 0 and at most 1/3 s, got {}", o.step));
    if (!std::filesystem::is_directory(o.assets)) return bad(fmt::format("no assets folder {}", o.assets.string()));
    if (!o.tables.empty()) {
        if (!std::filesystem::is_directory(o.tables)) return bad(fmt::format("no tables folder {}", o.tables.string()));
        // The folder takes the place of LocalSpec as a whole, so a table missing from it would not
        // be filled in from the assets.
        for (const char* table : kTables)
            if (!std::filesystem::is_regular_file(o.tables / table))
                return bad(fmt::format("the tables folder {} has no {}", o.tables.string(), table));
    }
    SimulationResult result;
    // Mutes the game's log lines unless --log is given. Simulate's own messages are printed
    // straight to stderr and appear either way.
    engine::Debug::SetConsoleEnabled(log);
    int status = Simulate(o, &result);
    engine::Debug::SetConsoleEnabled(true);
    if (status == 0)
        std::printf("idlepark simulate: %s player, %g days, seed %u: %d sessions in %.1f s; report in %s\n", o.player.c_str(), o.days, o.seed,
                    result.sessions, result.wallSeconds, o.out.string().c_str());
    return status;
}

}  // namespace app
