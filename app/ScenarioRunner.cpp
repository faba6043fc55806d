/*
 * Runs a text script of steps against the live game. Load or Parse turns the text into a
 * ScenarioScript or a single error naming file and line; the constructor installs the runner's
 * OffsetClock as the clock source; then Frame runs steps through Advance until one has to wait for
 * another frame. phase_ carries a step's progress between frames, and Frame sets it back to Begin
 * before the next step. Input, screenshots and developer actions go through the ScenarioHost.
 * ObjectTree also gives Monkey::Step its list of buttons.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include <cxxabi.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/prefs/Prefs.h"
#include "app/SessionClock.h"

namespace app {
namespace {

// A step ends this close to its target time: the app's step is a float, the sum a double.
constexpr double kTimeSlack = 1e-6;
// The largest wall clock move of one `clock` step, either way: ten years of seconds.
constexpr double kMaxClockStep = 315360000;

// Returns a view into the same text, empty if there is only white space. The carriage return is in
// the set so that files with Windows line ends parse alike.
std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\f\v";
    size_t b = s.find_first_not_of(space);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(space);
    return s.substr(b, e - b + 1);
}

// Runs of spaces and tabs give no empty words. The views point into s, which ParseLine needs to
// find where the first word ends.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// The whole word has to be one finite number, so "12px", "inf" and "1e999" give nothing.
// std::from_chars does not accept a leading plus, hence the option to strip it.
std::optional<double> Number(std::string_view word, bool allowPlus = false) {
    if (allowPlus && !word.empty() && word.front() == '+') word.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// One split line and the checks the steps share. A failed check sets error, which ParseLine reads
// once at its end, so its branches need not return early. Point is the exception and leaves the
// message to its caller.
struct StepParser {
    std::string_view word;
    std::string_view rest;  // everything after the word, trimmed
    std::vector<std::string_view> args;
    std::string error;

    bool NoArgs() {
        if (args.empty()) return true;
        error = fmt::format("{} takes nothing, got \"{}\"", word, rest);
        return false;
    }
    std::optional<double> OneNumber(const char* what, bool allowPlus = false) {
        std::optional<double> v = args.size() == 1 ? Number(args[0], allowPlus) : std::nullopt;
        if (!v) error = fmt::format("{} takes {}, got \"{}\"", word, what, rest);
        return v;
    }
    // Two numbers from args[first], when there are `count` args.
    std::optional<glm::vec2> Point(size_t first, size_t count) const {
        // count is the number of arguments of the whole step, not of this point: drag asks for
        // Point(0, 5) and Point(2, 5), and a sixth argument makes both fail.
        if (args.size() != count) return std::nullopt;
        std::optional<double> x = Number(args[first]), y = Number(args[first + 1]);
        if (!x || !y) return std::nullopt;
        return glm::vec2(float(*x), float(*y));
    }
    bool Rest(const char* what) {
        if (!rest.empty()) return true;
        error = fmt::format("{} takes {}", word, what);
        return false;
    }
};

// One line's step; nothing with `error` set when the line is not a step.
std::optional<ScenarioStep> ParseLine(std::string_view line, int number, std::string& error) {
    StepParser p;
    std::vector<std::string_view> words = Words(line);
    // Needs a trimmed line that is not empty, as Parse ensures; otherwise there is no first word.
    p.word = words.front();
    p.args.assign(words.begin() + 1, words.end());
    // The word is a view into line, so the pointer difference is the offset just after it, 5 for
    // "press Canvas/My Shop". The rest keeps its inner spaces, which paths and file names may
    // contain.
    p.rest = Trim(line.substr(size_t(p.word.data() + p.word.size() - line.data())));

    ScenarioStep step;
    step.line = number;
    using K = ScenarioStep::Kind;
    if (p.word == "wait") {
        step.kind = K::Wait;
        std::optional<double> s = p.OneNumber("one number of seconds");
        if (s && *s < 0) p.error = fmt::format("wait takes seconds not below 0, got {}", p.rest);
        if (s) step.seconds = *s;
    } else if (p.word == "tap") {
        step.kind = K::Tap;
        std::optional<double> x = p.args.size() == 2 ? Number(p.args[0]) : std::nullopt;
        std::optional<double> y = p.args.size() == 2 ? Number(p.args[1]) : std::nullopt;
        if (x && y) step.point = {float(*x), float(*y)};
        else p.error = fmt::format("tap takes two numbers, the screen pixel x y, got \"{}\"", p.rest);
    } else if (p.word == "press") {
        step.kind = K::Press;
        if (p.Rest("an object path, e.g. Canvas/Main/Shop")) step.text = std::string(p.rest);
    } else if (p.word == "click") {
        step.kind = K::Click;
        if (std::optional<glm::vec2> at = p.Point(0, 2)) step.point = *at;
        else p.error = fmt::format("click takes two numbers, the screen pixel x y, got \"{}\"", p.rest);
    } else if (p.word == "down" || p.word == "move" || p.word == "up") {
        step.kind = p.word == "down" ? K::Down : p.word == "move" ? K::Move : K::Up;
        if (std::optional<glm::vec2> at = p.Point(0, 2)) step.point = *at;
        else p.error = fmt::format("{} takes two numbers, the screen pixel x y, got \"{}\"", p.word, p.rest);
    } else if (p.word == "drag") {
        step.kind = K::Drag;
        std::optional<glm::vec2> from = p.Point(0, 5), to = p.Point(2, 5);
        double seconds = -1;  // a plain value: GCC's release build misreads an optional here
        if (p.args.size() == 5)
            if (std::optional<double> s = Number(p.args[4])) seconds = *s;
        // seconds still at -1 means a missing or unreadable number, so one test covers that and a
        // negative duration. 0 is allowed: the drag then ends on its next frame.
        if (from && to && seconds >= 0) {
            step.point = *from;
            step.to = *to;
            step.seconds = seconds;
        } else {
            p.error = fmt::format("drag takes x y of the start, x y of the end and the seconds it lasts, got \"{}\"", p.rest);
        }
    } else if (p.word == "wheel") {
        step.kind = K::Wheel;
        std::optional<double> steps = p.OneNumber("the wheel steps, positive away from the user", true);
        if (steps) step.wheel = float(*steps);
    } else if (p.word == "key") {
        step.kind = K::Key;
        if (p.args.size() != 1 || (p.args[0] != "back" && p.args[0] != "f1"))
            p.error = fmt::format("key takes the key's name (back, f1), got \"{}\"", p.rest);
        else step.text = std::string(p.args[0]);
    } else if (p.word == "now") {
        step.kind = K::Now;
        // With one argument the local offset is 0. Three or more leave utc empty and end in the
        // error branch.
        std::optional<std::int64_t> utc = !p.args.empty() && p.args.size() <= 2 ? SessionClock::ParseUtc(p.args[0]) : std::nullopt;
        std::optional<int> offset = p.args.size() == 2 ? SessionClock::ParseOffset(p.args[1]) : std::optional<int>(0);
        if (utc && offset) {
            step.utcMicros = *utc;
            step.localOffset = *offset;
        } else {
            p.error = fmt::format("now takes the UTC start and the local offset, e.g. 2026-12-25T03:00:00Z +09:00, got \"{}\"", p.rest);
        }
    } else if (p.word == "screen") {
        step.kind = K::Screen;
        std::optional<glm::vec2> size = p.Point(0, 2);
        if (size && size->x >= 1 && size->y >= 1 && size->x <= 16384 && size->y <= 16384 && *size == glm::floor(*size))
            step.screen = glm::ivec2(*size);
        else p.error = fmt::format("screen takes the width and height in whole pixels, got \"{}\"", p.rest);
    } else if (p.word == "clock") {
        step.kind = K::Clock;
        std::optional<double> s = p.OneNumber("the seconds to move the wall clock, e.g. +43200 or -3600", true);
        if (s && std::abs(*s) > kMaxClockStep)
            p.error = fmt::format("clock moves the wall clock by at most {} s (ten years) either way, got {}", kMaxClockStep, p.rest);
        if (s) step.seconds = *s;
    } else if (p.word == "dev") {
        step.kind = K::Dev;
        // The action is not checked here. RunDevAction gets it as written, so a bad one fails only
        // when the step runs.
        if (p.Rest("a developer action, e.g. gold +1000 or popup PopupShop")) step.text = std::string(p.rest);
    } else if (p.word == "screenshot") {
        step.kind = K::Screenshot;
        if (p.Rest("the PNG file to write")) step.text = std::string(p.rest);
    } else if (p.word == "dump") {
        step.kind = K::Dump;
        if (p.Rest("the JSON file to write")) step.text = std::string(p.rest);
    } else if (p.word == "tree") {
        step.kind = K::Tree;
        if (p.Rest("the JSON file to write")) step.text = std::string(p.rest);
    } else if (p.word == "stats") {
        step.kind = K::Stats;
        p.NoArgs();
    } else if (p.word == "quit") {
        step.kind = K::Quit;
        p.NoArgs();
    } else {
        p.error = fmt::format(
            "unknown step \"{}\" (steps: wait, tap, press, click, down, move, up, drag, wheel, key, now, screen, clock, dev, screenshot, dump, tree, stats, quit)",
            p.word);
    }
    // The only place where a refused line is dropped. Branches above may have filled step with a
    // refused value, such as a negative wait, which is discarded here.
    if (!p.error.empty()) {
        error = std::move(p.error);
        return std::nullopt;
    }
    return step;
}

// A type without registered info gives its demangled C++ name, namespaces included, or the raw
// name if demangling fails. Monkey::Step compares these names with "Button".
std::string ComponentTypeName(const engine::Component& c) {
    if (const engine::TypeInfo* info = c.GetTypeInfo()) return info->name;
    const char* mangled = typeid(c).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so std::free has to release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// A float as the double with the float's shortest digits, so 60.4f is written 60.4.
double ShortDecimal(float v) {
    // Widening 60.4f directly gives about 60.4000015. Writing the float's shortest text and
    // reading that as a double gives 60.4; d keeps the widened value if the writing fails.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (ec == std::errc{}) std::from_chars(buf, end, d);
    return d;
}

// Adds the object and then its children, so a parent comes before everything below it in the flat
// list. rect and text are there only for objects that have them, so readers have to test first, as
// Monkey::Step does.
void AddObjectEntries(const engine::GameObject& go, nlohmann::ordered_json& out) {
    nlohmann::ordered_json entry;
    entry["path"] = go.Path();
    entry["active"] = go.activeInHierarchy();
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& c : go.components()) components.push_back(ComponentTypeName(*c));
    entry["components"] = std::move(components);
    const glm::vec3 p = go.transform()->position();
    entry["position"] = {ShortDecimal(p.x), ShortDecimal(p.y), ShortDecimal(p.z)};
    if (auto* rect = dynamic_cast<const engine::RectTransform*>(go.transform())) {
        const engine::Rect r = rect->ScreenRect();
        entry["rect"] = {{"x", ShortDecimal(r.x)}, {"y", ShortDecimal(r.y)}, {"width", ShortDecimal(r.width)}, {"height", ShortDecimal(r.height)}};
    }
    if (const auto* text = go.GetComponent<engine::Text>()) entry["text"] = text->text;
    out.push_back(std::move(entry));
    for (const auto& child : go.children()) AddObjectEntries(*child, out);
}

}  // namespace

nlohmann::ordered_json ObjectTree(engine::Engine& engine) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const engine::Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& root : scene->roots()) AddObjectEntries(*root, out);
    return out;
}

// The app has to ask for this before the game starts, since Advance does nothing for a screen
// step. Parse lets at most one through, so the first is the only one.
std::optional<glm::ivec2> ScenarioScript::ScreenSize() const {
    for (const ScenarioStep& step : steps)
        if (step.kind == ScenarioStep::Kind::Screen) return step.screen;
    return std::nullopt;
}

ScenarioParse ScenarioRunner::Parse(std::string_view text, std::string fileName) {
    ScenarioParse result;
    ScenarioScript script;
    script.fileName = std::move(fileName);
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines count too, so that the number in a message matches the file.
        ++number;
        // A # cuts the line wherever it stands, so it cannot be part of a path or file name.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        std::string error;
        std::optional<ScenarioStep> step = ParseLine(line, number, error);
        if (!step) {
            result.error = fmt::format("{}:{}: {}", script.fileName, number, error);
            return result;
        }
        // The constructor looks for now only at the front of the script; further down it would
        // have no effect.
        if (step->kind == ScenarioStep::Kind::Now && !script.steps.empty()) {
            result.error = fmt::format("{}:{}: now must be the script's first step (the wall clock starts there)", script.fileName, number);
            return result;
        }
        // An earlier screen is itself a step other than now, so a second screen is refused as
        // well.
        if (step->kind == ScenarioStep::Kind::Screen &&
            std::any_of(script.steps.begin(), script.steps.end(), [](const ScenarioStep& s) { return s.kind != ScenarioStep::Kind::Now; })) {
            result.error = fmt::format("{}:{}: screen must come before every step but now (the game starts at that size)", script.fileName,
                                       number);
            return result;
        }
        script.steps.push_back(std::move(*step));
    }
    // Set only after the last line has parsed, so a caller gets a whole script or an error, not
    // part of a script.
    result.script = std::move(script);
    return result;
}

ScenarioParse ScenarioRunner::Load(const std::filesystem::path& file) {
    const std::optional<std::string> text = engine::ReadWholeFile(file);
    if (!text) {
        ScenarioParse result;
        result.error = fmt::format("{}: cannot read the script: {}", file.string(), std::error_code(errno, std::generic_category()).message());
        return result;
    }
    return Parse(*text, file.filename().string());
}

// A clock passed in wins over the script's now step. The OffsetClock lies on top of either, so
// clock steps can shift the time without touching the source below.
ScenarioRunner::ScenarioRunner(ScenarioScript script, ScenarioHost& host, std::shared_ptr<engine::ClockSource> wallClock)
    : script_(std::move(script)), host_(host) {
    if (!wallClock && !script_.steps.empty() && script_.steps.front().kind == ScenarioStep::Kind::Now)
        wallClock = std::make_shared<SessionClock>(script_.steps.front().utcMicros, script_.steps.front().localOffset);
    clock_ = std::make_shared<engine::OffsetClock>(std::move(wallClock));
    engine::Clock::SetSource(clock_);
}

// Takes the clock out only if it is still this runner's, so a source installed later by someone
// else stays in place.
ScenarioRunner::~ScenarioRunner() {
    if (&engine::Clock::Source() == clock_.get()) engine::Clock::SetSource(nullptr);
}

// Returns false so that Advance can return the call directly; finished_ then tells Frame that this
// false is a failure and not a wait.
bool ScenarioRunner::Fail(const ScenarioStep& step, const std::string& message) {
    error_ = fmt::format("{}:{}: {}", script_.fileName, step.line, message);
    finished_ = true;
    return false;
}

namespace {

// The first active object at `path` below `level` (each name one segment), or nullptr.
engine::GameObject* FindActive(const std::vector<std::unique_ptr<engine::GameObject>>& level, std::string_view path) {
    // Tries siblings of the same name in turn: if two active objects A exist and only the second
    // has an active B, A/B finds that one. An inactive object cuts off its whole branch.
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    for (const auto& go : level) {
        if (go->name != name || !go->activeSelf()) continue;
        if (slash == std::string_view::npos) return go.get();
        if (engine::GameObject* found = FindActive(go->children(), path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace

// Active matches in either scene come first. Only without one does the plain Find of each scene
// decide, which is why Press tests the result for activity again.
engine::GameObject* ScenarioRunner::FindObject(engine::Engine& engine, std::string_view path) const {
    // Pooled copies keep their pool's name, so several objects may share a path: the active one.
    for (const engine::Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        if (engine::GameObject* go = FindActive(scene->roots(), path)) return go;
    if (engine::GameObject* go = engine.activeScene().Find(path)) return go;
    return engine.persistentScene().Find(path);
}

// Returns false so that a frame runs with the button down before ContinueTap releases it. pointer_
// remembers the place for a later wheel step. Drag makes its press through this too.
bool ScenarioRunner::BeginTap(const ScenarioStep&, glm::vec2 point) {
    tapPoint_ = point;
    pointer_ = point;
    host_.FeedInput({.kind = engine::InputEvent::Kind::PointerMove, .position = point});
    host_.FeedInput({.kind = engine::InputEvent::Kind::MouseDown, .id = 0, .position = point});
    phase_ = Phase::Holding;
    return false;
}

// The first call after the press releases it, and the second ends the step. A tap thus spans three
// frames, and the next step can begin in the third.
bool ScenarioRunner::ContinueTap(const ScenarioStep&) {
    if (phase_ == Phase::Holding) {
        host_.FeedInput({.kind = engine::InputEvent::Kind::MouseUp, .id = 0, .position = tapPoint_});
        phase_ = Phase::Released;
        return false;
    }
    return true;  // the release has been through a frame
}

bool ScenarioRunner::WriteJson(const ScenarioStep& step, std::string_view word, const nlohmann::ordered_json& json, int indent) {
    // By default dump throws on text that is not valid UTF-8; with this handler the bad bytes come
    // out as the replacement character.
    constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;
    if (step.text == "-") {
        // One line on standard output (the browser's console in the web build).
        std::string line = json.dump(-1, ' ', false, kReplace);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return true;
    }
    std::ofstream out(step.text, std::ios::binary | std::ios::trunc);
    if (out) out << json.dump(indent, ' ', false, kReplace) << '\n';
    if (!out) return Fail(step, fmt::format("{} {}: cannot write the file", word, step.text));
    return true;
}

// True means the step is over and Frame may begin the next in the same frame; false means it needs
// another frame or has failed. Steps that feed input return false at least once, so that the game
// runs a frame with it.
bool ScenarioRunner::Advance(engine::Engine& engine, const ScenarioStep& step) {
    using K = ScenarioStep::Kind;
    const bool begin = phase_ == Phase::Begin;
    switch (step.kind) {
    case K::Wait:
        if (begin) {
            // A wait 2 begun at 10.0 ends in the first frame at or after 11.999999. A wait 0 ends
            // at once, without another frame.
            waitUntil_ = engine.time().unscaledTime + step.seconds;
            phase_ = Phase::Holding;
        }
        return engine.time().unscaledTime + kTimeSlack >= waitUntil_;
    case K::Tap:
        return begin ? BeginTap(step, step.point) : ContinueTap(step);
    case K::Press: {
        // The object is looked up only at the start. The release goes to the same pixel even if
        // the widget has moved or gone by then.
        if (!begin) return ContinueTap(step);
        engine::GameObject* go = FindObject(engine, step.text);
        if (!go) return Fail(step, fmt::format("press {}: no object at that path", step.text));
        if (!go->activeInHierarchy()) return Fail(step, fmt::format("press {}: the widget is not active", step.text));
        auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
        if (!rect) return Fail(step, fmt::format("press {}: not a screen widget (it has no RectTransform)", step.text));
        return BeginTap(step, rect->ScreenRect().center());
    }
    case K::Click: {
        // The host is called in two frames, first with begin true and then false; the third call
        // ends the step. A click leaves pointer_ as it was.
        if (phase_ == Phase::Released) return true;
        std::string error;
        if (!host_.PostWindowClick(step.point, begin, error)) return Fail(step, "click: " + error);
        phase_ = begin ? Phase::Holding : Phase::Released;
        return false;
    }
    case K::Down:
    case K::Move:
    case K::Up:
        // The event is fed once and the step ends a frame later. Nothing releases the button after
        // a down, so a script has to follow it with its own up.
        if (!begin) return true;
        pointer_ = step.point;
        host_.FeedInput({.kind = engine::InputEvent::Kind::PointerMove, .position = step.point});
        if (step.kind != K::Move)
            host_.FeedInput({.kind = step.kind == K::Down ? engine::InputEvent::Kind::MouseDown : engine::InputEvent::Kind::MouseUp,
                             .id = 0,
                             .position = step.point});
        phase_ = Phase::Holding;
        return false;
    case K::Drag: {
        if (begin) {
            dragStart_ = engine.time().unscaledTime;
            BeginTap(step, step.point);
            return false;
        }
        if (phase_ == Phase::Released) return true;
        double elapsed = engine.time().unscaledTime - dragStart_;
        bool done = elapsed + kTimeSlack >= step.seconds;
        // Once done the share is exactly 1, so the drag ends on its target and a duration of 0 is
        // not divided by. Going from x 100 to 300 in 2 s, it is at 150 after 0.5 s.
        float share = done ? 1.0f : float(std::clamp(elapsed / step.seconds, 0.0, 1.0));
        pointer_ = step.point + (step.to - step.point) * share;
        host_.FeedInput({.kind = engine::InputEvent::Kind::PointerMove, .position = pointer_});
        if (done) {
            host_.FeedInput({.kind = engine::InputEvent::Kind::MouseUp, .id = 0, .position = pointer_});
            phase_ = Phase::Released;
        }
        return false;
    }
    case K::Wheel:
        if (!begin) return true;
        // Scrolls where the last tap, press, drag, down, move or up left the pointer.
        host_.FeedInput({.kind = engine::InputEvent::Kind::Scroll, .position = pointer_, .scroll = step.wheel});
        phase_ = Phase::Holding;
        return false;
    case K::Key:
        if (begin) {
            std::string error;
            if (step.text == "f1" && !host_.ToggleOverlay(error)) return Fail(step, "key f1: " + error);
            if (step.text == "back") host_.FeedInput({.kind = engine::InputEvent::Kind::BackKey});
            phase_ = Phase::Holding;
            return false;
        }
        return true;
    case K::Now:
        return true;  // the runner's clock started there
    case K::Screen:
        return true;  // the app set the screen before the game started
    case K::Clock:
        // Ends at once, so the next step already runs with the moved clock in the same frame.
        clock_->Advance(step.seconds);
        return true;
    case K::Dev: {
        std::string error;
        if (!host_.RunDevAction(step.text, error)) return Fail(step, "dev " + step.text + ": " + error);
        return true;
    }
    case K::Screenshot: {
        std::string error;
        if (!host_.SaveScreenshot(step.text, error)) return Fail(step, "screenshot " + step.text + ": " + error);
        return true;
    }
    case K::Dump:
        return WriteJson(step, "dump", engine::Prefs::Dump(), 2);
    case K::Tree:
        return WriteJson(step, "tree", ObjectTree(engine), 1);
    case K::Stats:
        host_.RestartFrameStats();
        return true;
    case K::Quit:
        // Unlike Fail this leaves error_ alone, and Frame stops before it looks at any later step.
        finished_ = true;
        return true;
    }
    return true;
}

// Returns true as long as the script wants more frames. Steps that end at once, such as clock, dev
// and dump, run one after another in a single call. After the end or a failure, further calls
// return false.
bool ScenarioRunner::Frame(engine::Engine& engine) {
    if (finished_) return false;
    if (!started_) {
        // The steps start after the first frame.
        if (engine.time().frameCount < 1) return true;
        started_ = true;
    }
    while (next_ < script_.steps.size()) {
        const ScenarioStep& step = script_.steps[next_];
        if (!Advance(engine, step)) return !finished_;  // waits for a frame, or failed
        if (finished_) return false;                    // quit
        ++next_;
        // Without this the next step would take itself for begun: a tap after a tap would find
        // Released and end without pressing.
        phase_ = Phase::Begin;
    }
    finished_ = true;
    return false;
}

}  // namespace app
