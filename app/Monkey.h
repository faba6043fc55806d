#pragma once
// The monkey (--monkey SECONDS): plays the game at random for that much game time and checks
// after every frame that the game is still sound. It taps active buttons found through the
// object tree and random points of the park, presses the back key, moves the wall clock
// forwards and back, and now and then quits and starts the game again on the same data folder.
//
// Invariants, after every frame: no balance negative; eight stages, levels within 0 and the
// highest level; the newest stage 0 to 8 (0 to 7 once clamped); every stored text reads
// (SavedState::Faults); the balances in memory equal those of the stored "UserData"; the
// popup stack and its blocker agree; no error logged. After a restart the reopened store holds
// exactly what the last run left.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class OffsetClock;
}  // namespace engine

namespace app {

class ScenarioHost;

class Monkey {
public:
    enum class Action { None, Tap, Button, Back, Clock, Restart };

    explicit Monkey(std::uint32_t seed) : rng_(seed) {}

    // Chooses what to do before the next frame and does it: input through `host`, clock
    // jumps on `clock`. Restart asks the caller to quit and start again.
    Action Step(engine::Engine& engine, ScenarioHost& host, engine::OffsetClock& clock);
    // The first broken invariant, or empty.
    static std::string Check();

    std::int64_t actions() const { return actions_; }

private:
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
};

// The process's resident memory in bytes (0 where it cannot be read).
std::int64_t ResidentBytes();

}  // namespace app
