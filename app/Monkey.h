#pragma once
// The monkey (--monkey SECONDS): plays the game at random for that much game time and checks
// after every frame that the game is still sound. It taps active buttons found through the
// object tree and random points of the park, presses the back key, moves the wall clock
// forwards and back, and now and then quits and starts the game again on the same data folder.
// Right after a frame that took a balance it now and then presses its last two buttons again,
// as an impatient player does (the popup opened again and the same upgrade pressed).
//
// Invariants, after every frame: no balance negative; eight stages, levels within 0 and the
// highest level; the newest stage 0 to 8 (0 to 7 once clamped); every stored text reads
// (SavedState::Faults); the balances in memory equal those of the stored "UserData"; the
// popup manager's stack and its blocker agree; no error logged. After a restart the reopened
// store holds exactly what the last run left.
//
// And, for a park that stays alive (Check):
// - every animal of the park has moved within the last kStandingLimit seconds of game time
//   (an animal whose icon is being tapped, or that the close-up follows, is excused meanwhile);
// - the objects of the scene, but for the animals, stay within kObjectAllowance of the run's
//   first frame; the animals within those of the run's first frame, the park's free places and
//   the penguin; the other creatures (showcases, egg stand, visitors, the orca of the arrival
//   show) within kOtherCreatures, and at most one show orca;
// - no balance (gold, hearts, jewels, animal copies) drops in a frame without something to
//   show for it in that frame: a level, a part rising, an animal placed, a draw's copies, an
//   egg on the stand, a spin;
// - the saved animal list and the park hold the same animals; the penguin, once won, is saved
//   (as soon as its reward card is gone); a showcase animal is awake only in a built habitat.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class OffsetClock;
class PrefsBackend;
}  // namespace engine

namespace app {

class ScenarioHost;

class Monkey {
public:
    enum class Action { None, Tap, Button, Back, Clock, Restart, Again };

    static constexpr double kStandingLimit = 60;     // game seconds an animal may stand
    static constexpr std::int64_t kObjectAllowance = 1500;  // objects beyond the run's first frame (popups, pools)
    static constexpr std::int64_t kOtherCreatures = 12;     // 8 showcases, the stand, the gift, the orca, the show orca

    explicit Monkey(std::uint32_t seed) : rng_(seed) {}

    // Chooses what to do before the next frame and does it: input through `host`, clock
    // jumps on `clock`. Restart asks the caller to quit and start again.
    Action Step(engine::Engine& engine, ScenarioHost& host, engine::OffsetClock& clock);
    // A new run's scene has loaded: the bounds are measured again from its first check.
    void BeginRun();
    // The first broken invariant after a frame, or empty.
    std::string Check(engine::Engine& engine);

    // A park with every habitat complete and full of animals (31, in the default places), and
    // balances to spend, written into an empty store before the first run.
    static void WriteFullPark(engine::PrefsBackend& prefs);

    std::int64_t actions() const { return actions_; }
    // Objects of the scene at the first check of the first run, the most at any check, and at
    // the last check.
    struct ObjectFigures {
        std::int64_t first = -1, peak = 0, last = 0;
        std::int64_t creaturesPeak = 0;
    };
    const ObjectFigures& objects() const { return objects_; }

private:
    // What a frame shows for what it cost.
    struct Snapshot {
        std::int64_t gold = 0, heart = 0, jewel = 0, copies = 0;
        std::int64_t levels = 0;  // the stages' ground and animal levels, summed
        bool building = false;    // a part rises
        std::size_t animals = 0;  // in the park
        int incubator = -1;
        bool spinning = false;    // the roulette turns
    };
    struct Standing {
        glm::vec3 at{0};
        double since = 0;  // game time it last moved
        std::int64_t seen = 0;
    };
    static std::string CheckStore();
    std::string CheckAlive(engine::Engine& engine);
    std::string CheckCounts(engine::Engine& engine);
    std::string CheckPayments();
    static Snapshot Take();

    std::mt19937 rng_;
    bool mouseDown_ = false;
    glm::vec2 downAt_{0};
    std::int64_t actions_ = 0;
    std::int64_t frames_ = 0;
    // The active buttons' centres from the object tree, refreshed every kButtonsFrames frames
    // (the tree is the costliest part of a step).
    static constexpr int kButtonsFrames = 20;
    std::vector<glm::vec2> buttons_;
    std::int64_t buttonsFrame_ = -kButtonsFrames;
    std::array<glm::vec2, 2> lastButtons_{};  // the centres of the last two buttons tapped
    std::vector<glm::vec2> again_;            // taps to make again, one a frame
    bool paid_ = false;                       // the last frame took a balance

    // Per run.
    bool runStarted_ = false;
    std::int64_t checks_ = 0;
    Snapshot previous_;
    std::unordered_map<std::uint64_t, Standing> standing_;  // by the animal's instance id
    std::int64_t objectBound_ = 0;  // objects but the animals'
    std::int64_t animalBound_ = 0;
    std::uint64_t countedVersion_ = ~0ull;  // the engine's structure version last counted
    std::int64_t countedObjects_ = 0, countedAnimalObjects_ = 0, countedCreatures_ = 0;
    int countedShowOrcas_ = 0;
    ObjectFigures objects_;
};

// The process's resident memory in bytes (0 where it cannot be read).
std::int64_t ResidentBytes();

}  // namespace app
