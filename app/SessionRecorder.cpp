/*
 * Collects input, clock moves and developer actions under the frame they belong to, and turns them
 * into script text at the end. Input, Frame and DevAction fill the map frames_, whose key order
 * becomes the order of the steps. Script walks it with a cursor that counts the frames the written
 * steps take up, and Finish puts the text into the file the constructor opened. The button under a
 * press is looked up as the press arrives, since the scene may look different by the time the
 * script is written.
 */
#include "app/SessionRecorder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace app {
namespace {

using Kind = engine::InputEvent::Kind;

// The button a press at `point` clicks, by a path that finds it and whose centre clicks it
// too; empty when a plain tap must stand for it.
std::string PressPath(engine::Engine& engine, glm::vec2 point) {
    engine::EventSystem* events = engine::EventSystem::current();
    auto topButton = [&](glm::vec2 at) -> engine::Button* {
        std::vector<engine::RaycastResult> hits = events->RaycastAll(at);
        // Only the front hit counts, so a button covered by something else is not taken for the
        // one pressed.
        if (hits.empty() || !hits.front().gameObject.Get()) return nullptr;
        return hits.front().gameObject.Get()->GetComponentInParent<engine::Button>();
    };
    engine::Button* button = topButton(point);
    if (!button) return {};
    engine::GameObject* go = button->gameObject();
    std::string path = go->Path();
    engine::GameObject* found = engine.activeScene().Find(path);
    if (!found) found = engine.persistentScene().Find(path);
    auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
    // The script keeps the path and not the point. So the path has to lead back to this very
    // object, not to another of the same path, and the button's centre has to be uncovered too.
    if (found != go || !rect || topButton(rect->ScreenRect().center()) != button) return {};
    return path;
}

// One step's worth of a frame's input.
struct Action {
    enum class Type { Down, Move, Up, Wheel, Back } type;
    glm::vec2 point{0};
    float wheel = 0;
    std::string pressPath;
};

// The frame's input as steps: moves merge into the press, release or move that follows them.
// Only the left mouse button, the wheel and the back key are kept (touches, other buttons and
// keys are not recorded).
template <class Notes>
std::vector<Action> Actions(const Notes& input) {
    std::vector<Action> out;
    // The latest position not yet written. A newer move replaces it, so three moves in one frame
    // leave one step at the last of them.
    std::optional<glm::vec2> move;
    auto flush = [&] {
        if (move) out.push_back({.type = Action::Type::Move, .point = *move});
        move.reset();
    };
    for (const auto& noted : input) {
        const engine::InputEvent& e = noted.event;
        switch (e.kind) {
        case Kind::PointerMove:
            move = e.position;
            break;
        case Kind::MouseDown:
        case Kind::MouseUp:
            if (e.id != 0) break;
            move.reset();
            out.push_back({.type = e.kind == Kind::MouseDown ? Action::Type::Down : Action::Type::Up,
                           .point = e.position,
                           .pressPath = noted.pressPath});
            break;
        case Kind::Scroll:
            // A wheel step holds no position, so the pending move goes out first to put the
            // pointer where the scroll happened.
            flush();
            out.push_back({.type = Action::Type::Wheel, .wheel = e.scroll});
            break;
        case Kind::BackKey:
            flush();
            out.push_back({.type = Action::Type::Back});
            break;
        default:
            break;
        }
    }
    flush();
    return out;
}

std::string Pixel(glm::vec2 p) { return fmt::format("{} {}", p.x, p.y); }

}  // namespace

SessionRecorder::SessionRecorder(Options options) : options_(std::move(options)) {
    // An existing file is emptied here, before anything has been recorded.
    out_.open(options_.file, std::ios::binary | std::ios::trunc);
    if (!out_)
        error_ = fmt::format("--record {}: cannot write the file: {}", options_.file.string(),
                             std::error_code(errno, std::generic_category()).message());
}

void SessionRecorder::Input(engine::Engine& engine, std::int64_t frame, const engine::InputEvent& event) {
    Noted noted{.event = event};
    if (event.kind == Kind::MouseDown && event.id == 0) noted.pressPath = PressPath(engine, event.position);
    frames_[frame].input.push_back(std::move(noted));
}

void SessionRecorder::Frame(std::int64_t frame) {
    const glm::ivec2 screen{engine::Screen::width(), engine::Screen::height()};
    if (screen_ == glm::ivec2(0)) screen_ = screen;
    else if (screen != (resized_.empty() ? screen_ : resized_.back().second)) {
        resized_.emplace_back(frame, screen);
        frames_[frame];  // the comment goes where the frame's steps go
    }
    auto* clock = dynamic_cast<const engine::OffsetClock*>(&engine::Clock::Source());
    if (!clock || clock->offsetSeconds() == clockOffset_) return;
    // A `clock` step moves the clock by an amount, so the difference is kept: a shift going from
    // 3600 to 5400 adds 1800.
    frames_[frame].clockSeconds += clock->offsetSeconds() - clockOffset_;
    clockOffset_ = clock->offsetSeconds();
}

void SessionRecorder::DevAction(std::int64_t frame, std::string action) { frames_[frame].devActions.push_back(std::move(action)); }

std::string SessionRecorder::Script(std::int64_t endFrame) const {
    std::string text = fmt::format(
        "# A session recorded by idlepark --record. Replay it on a copy of the data folder the session\n"
        "# started with (headless or in a window):\n"
        "#   idlepark --script {} --seed {}{} --data-dir COPY\n"
        "now {}\n",
        options_.file.filename().string(), options_.seed, options_.timeScale == 1 ? std::string() : fmt::format(" --time-scale {}", options_.timeScale),
        options_.clockStart);
    if (screen_ != glm::ivec2(0)) text += fmt::format("screen {} {}\n", screen_.x, screen_.y);
    // The steps start in frame 1; `cursor` is the frame in which the next step starts.
    std::int64_t cursor = 1;
    auto waitUntil = [&](std::int64_t frame) {
        // When earlier steps have already run past the frame, no wait is written and the step
        // lands on the next free frame.
        if (frame <= cursor) return;
        // Rounded down: the wait ends in the frame it reaches, never one later.
        double seconds = std::floor(double(frame - cursor) * options_.step * 1e6) / 1e6;
        text += fmt::format("wait {}\n", seconds);
        cursor = frame;
    };
    std::int64_t released = -1;  // the frame of a tap's release, written with its press
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        const auto& [frame, notes] = *it;
        if (frame == released) continue;
        std::vector<Action> actions = Actions(notes.input);
        for (const auto& [at, size] : resized_)
            if (at == frame) text += fmt::format("# the window was resized to {}x{} here; a replay keeps the first size\n", size.x, size.y);
        if (actions.empty() && notes.clockSeconds == 0 && notes.devActions.empty()) continue;
        waitUntil(frame);
        // Clock and dev lines leave the cursor alone; they take no frame of their own.
        if (notes.clockSeconds != 0) text += fmt::format("clock {:+}\n", notes.clockSeconds);
        for (const std::string& action : notes.devActions) text += "dev " + action + "\n";
        // A press released in the very next frame, with nothing else around it: a tap.
        auto next = std::next(it);
        // The cursor must stand exactly on this frame: if crowded steps have pushed it further,
        // setting it to frame + 2 below could move it back. A release at another point is a drag
        // and stays a `down` and an `up`.
        if (actions.size() == 1 && actions[0].type == Action::Type::Down && cursor == frame && next != frames_.end() &&
            next->first == frame + 1 && next->second.clockSeconds == 0 && next->second.devActions.empty()) {
            std::vector<Action> release = Actions(next->second.input);
            if (release.size() == 1 && release[0].type == Action::Type::Up && release[0].point == actions[0].point) {
                text += actions[0].pressPath.empty() ? fmt::format("tap {}\n", Pixel(actions[0].point))
                                                     : fmt::format("press {}\n", actions[0].pressPath);
                // A press in frame 100 with its release in 101 leaves the cursor at 102.
                cursor = frame + 2;
                released = frame + 1;
                continue;
            }
        }
        for (const Action& a : actions) {
            switch (a.type) {
            case Action::Type::Down: text += fmt::format("down {}\n", Pixel(a.point)); break;
            case Action::Type::Move: text += fmt::format("move {}\n", Pixel(a.point)); break;
            case Action::Type::Up: text += fmt::format("up {}\n", Pixel(a.point)); break;
            case Action::Type::Wheel: text += fmt::format("wheel {}\n", a.wheel); break;
            case Action::Type::Back: text += "key back\n"; break;
            }
            // Each step fills a frame: with the cursor at 50, three steps noted in frame 50 take
            // frames 50, 51 and 52, and the next can start at 53.
            cursor = std::max(cursor, frame) + 1;
        }
    }
    waitUntil(endFrame);
    return text;
}

bool SessionRecorder::Finish(std::int64_t endFrame) {
    // A repeated call gives the first call's result without writing again.
    if (finished_) return error_.empty();
    finished_ = true;
    if (!out_) return false;
    out_ << Script(endFrame);
    // Flushed before the check, because a full disk may show only when the buffer is written out.
    out_.flush();
    if (!out_) error_ = fmt::format("--record {}: the file could not be written", options_.file.string());
    out_.close();
    return error_.empty();
}

}  // namespace app
