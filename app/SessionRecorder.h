#pragma once
// --record FILE: writes what a person does in a session as a scenario script
// (docs/scenario.md) that replays it. It notes the input the game was given (taps, presses on
// named widgets, holds and drags, the wheel, the back key) at the frame it was given, and each
// move of the wall clock, and writes the script when the session ends:
//
//   now 2026-12-25T03:11:23Z +00:00      the session's wall clock (see SessionClock)
//   screen 540 960                       the screen's size in pixels when the session began
//   wait 1.216667                        the frames between two steps, as game time
//   press Canvas/Main/Shop               a tap on a button that a path names
//   tap 270 520                          a tap anywhere else
//   down 270 300 / move ... / up ...     a hold or a drag, one frame a step
//   clock +3600                          the wall clock moved forward
//   dev gold +1000                       a developer overlay button
//
// A session being recorded advances the game by fixed steps (1/60 s x --time-scale) and runs
// on a SessionClock, as a headless replay does, so the replay gives the game the same input at
// the same frames and the same times. Steps last one frame or more (a tap two); input that
// came closer together than that is put off to the next free frame.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputEvent.h"

namespace engine {
class Engine;
}

namespace app {

class SessionRecorder {
public:
    struct Options {
        std::filesystem::path file;
        std::uint32_t seed = 0;
        float timeScale = 1;
        double step = 1.0 / 60.0;      // game seconds one frame advances
        std::string clockStart;        // SessionClock::StartText()
    };

    // Opens the file for writing at once, so a bad path fails before the session starts.
    explicit SessionRecorder(Options options);
    bool ok() const { return static_cast<bool>(out_); }
    const std::string& error() const { return error_; }

    // Input handed to the engine before the tick of `frame` (frames counted from 0).
    void Input(engine::Engine& engine, std::int64_t frame, const engine::InputEvent& event);
    // Before the tick of `frame`: notes a move of the wall clock since the last call, and the
    // screen's size (a later change of size is written as a comment: a replay keeps the first).
    void Frame(std::int64_t frame);
    // A developer overlay action (DevActions' text form) that took effect before the tick of `frame`.
    void DevAction(std::int64_t frame, std::string action);
    // Writes the script, ending with the wait up to `endFrame` (the frame that did not tick).
    // Once; later calls do nothing. False with error() when the file could not be written.
    bool Finish(std::int64_t endFrame);

    // The script for what has been noted so far (Finish writes it).
    std::string Script(std::int64_t endFrame) const;

private:
    struct Noted {
        engine::InputEvent event;
        std::string pressPath;  // MouseDown: the button a `press` step would hit the same way
    };
    struct FrameNotes {
        double clockSeconds = 0;
        std::vector<std::string> devActions;
        std::vector<Noted> input;
    };

    Options options_;
    std::ofstream out_;
    std::string error_;
    std::map<std::int64_t, FrameNotes> frames_;
    double clockOffset_ = 0;
    glm::ivec2 screen_{0};   // at the first frame; 0 until then
    std::vector<std::pair<std::int64_t, glm::ivec2>> resized_;  // later sizes, at their frames
    bool finished_ = false;
};

}  // namespace app
