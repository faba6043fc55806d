// The --script runner: reading scripts (every step, comments, and the error line of a bad one),
// running the steps against a headless engine (frames waited, taps and presses delivered as
// clicks, the back key, the wall clock, dumps, screenshots) and the errors of steps that cannot
// run. Then the app binary with --script: the exit status and the line it names.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

#include "app/ScenarioRunner.h"

using app::ScenarioRunner;
using app::ScenarioStep;
using K = app::ScenarioStep::Kind;

TEST(ScenarioScriptTest, ReadsEveryStepWithItsLine) {
    const char* text =
        "# the first playable\n"
        "wait 1.5\n"
        "\n"
        "tap 270 300   # the ground\n"
        "press Canvas/Main/Main Camera Button\n"
        "key back\n"
        "clock +43200\n"
        "clock 60\n"
        "screenshot shots/one.png\n"
        "dump state.json\n"
        "tree objects.json\n"
        "quit\n";
    app::ScenarioParse parsed = ScenarioRunner::Parse(text, "first.txt");
    ASSERT_TRUE(parsed) << parsed.error;
    const std::vector<ScenarioStep>& s = parsed.script->steps;
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].kind, K::Wait);
    EXPECT_EQ(s[0].line, 2);
    EXPECT_DOUBLE_EQ(s[0].seconds, 1.5);
    EXPECT_EQ(s[1].kind, K::Tap);
    EXPECT_EQ(s[1].line, 4);
    // The text after # on the tap's line is dropped, so it does not count as a third argument.
    EXPECT_EQ(s[1].point, glm::vec2(270, 300));
    EXPECT_EQ(s[2].kind, K::Press);
    EXPECT_EQ(s[2].text, "Canvas/Main/Main Camera Button") << "a path may hold spaces";
    EXPECT_EQ(s[3].kind, K::Key);
    EXPECT_EQ(s[4].kind, K::Clock);
    // A leading plus is accepted and means the same as no sign, as the next clock step shows with
    // 60.
    EXPECT_DOUBLE_EQ(s[4].seconds, 43200);
    EXPECT_DOUBLE_EQ(s[5].seconds, 60);
    EXPECT_EQ(s[6].kind, K::Screenshot);
    EXPECT_EQ(s[6].text, "shots/one.png");
    EXPECT_EQ(s[7].kind, K::Dump);
    EXPECT_EQ(s[8].kind, K::Tree);
    EXPECT_EQ(s[8].text, "objects.json");
    EXPECT_EQ(s[9].kind, K::Quit);
    EXPECT_EQ(s[9].line, 12);
}

TEST(ScenarioScriptTest, ABadLineIsAnErrorNamingIt) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Several entries sit right at a limit: clock -315360001 is one second past the ten years, and
    // Wait shows that step names are case sensitive. Entries with two lines prove that the
    // reported line is the bad one and not always the first.
    const Case cases[] = {
        {"wait 1\njump 3\n", "s.txt:2: unknown step \"jump\""},
        {"Wait 1\n", "s.txt:1: unknown step \"Wait\""},
        {"wait\n", "s.txt:1: wait takes one number of seconds"},
        {"wait soon\n", "s.txt:1: wait takes one number of seconds, got \"soon\""},
        {"wait -1\n", "s.txt:1: wait takes seconds not below 0"},
        {"wait 1 2\n", "s.txt:1: wait takes one number"},
        {"wait nan\n", "s.txt:1: wait takes one number"},
        {"tap 270\n", "s.txt:1: tap takes two numbers"},
        {"tap 270 x\n", "s.txt:1: tap takes two numbers"},
        {"# only a comment\npress\n", "s.txt:2: press takes an object path"},
        {"key escape\n", "s.txt:1: key takes the key's name (back, f1), got \"escape\""},
        {"down 10\n", "s.txt:1: down takes two numbers"},
        {"click 1 2 3\n", "s.txt:1: click takes two numbers"},
        {"up 1 2 3\n", "s.txt:1: up takes two numbers"},
        {"drag 0 0 10 10\n", "s.txt:1: drag takes x y of the start, x y of the end and the seconds"},
        {"drag 0 0 10 10 -1\n", "s.txt:1: drag takes x y of the start"},
        {"wheel\n", "s.txt:1: wheel takes the wheel steps"},
        {"now 2026-12-25 03:00:00\n", "s.txt:1: now takes the UTC start and the local offset"},
        {"now 2026-13-25T03:00:00Z\n", "s.txt:1: now takes the UTC start"},
        {"now 2026-12-25T03:00:00Z 9\n", "s.txt:1: now takes the UTC start"},
        {"wait 1\nnow 2026-12-25T03:00:00Z\n", "s.txt:2: now must be the script's first step"},
        {"dev\n", "s.txt:1: dev takes a developer action"},
        {"screen 0 960\n", "s.txt:1: screen takes the width and height in whole pixels"},
        {"screen 540.5 960\n", "s.txt:1: screen takes the width and height in whole pixels"},
        {"wait 1\nscreen 540 960\n", "s.txt:2: screen must come before every step but now"},
        {"clock -315360001\n", "s.txt:1: clock moves the wall clock by at most 315360000 s (ten years) either way"},
        {"clock +4e8\n", "s.txt:1: clock moves the wall clock by at most"},
        {"clock ++5\n", "s.txt:1: clock takes the seconds"},
        {"screenshot\n", "s.txt:1: screenshot takes the PNG file"},
        {"dump   # where?\n", "s.txt:1: dump takes the JSON file"},
        {"tree\n", "s.txt:1: tree takes the JSON file"},
        {"quit now\n", "s.txt:1: quit takes nothing, got \"now\""},
    };
    for (const Case& c : cases) {
        app::ScenarioParse parsed = ScenarioRunner::Parse(c.text, "s.txt");
        EXPECT_FALSE(parsed) << c.text;
        // rfind with position 0 can only match at the start, so this is a prefix test. An entry
        // may therefore list just the beginning of a long message.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << "script: " << c.text << "\nexpected: " << c.error << "\nactual:   " << parsed.error;
    }
}

TEST(ScenarioScriptTest, AnEmptyScriptHasNoSteps) {
    // Covers a line of spaces and a comment with a Windows line ending, neither of which may turn
    // into a step.
    app::ScenarioParse parsed = ScenarioRunner::Parse("\n  \n# nothing\r\n", "e.txt");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed.script->steps.empty());
    // A file that cannot be read gives a false result, like a parse error, and does not throw.
    EXPECT_FALSE(ScenarioRunner::Load("/nonexistent/script.txt"));
}

// Running ------------------------------------------------------------------------------------

namespace {

// Connects the runner to the test's engine. Input events go into the engine's own queue, so they
// reach the widgets as real input would, while screenshots are only recorded by file name. It
// keeps a reference, so the engine must outlive it.
class Host final : public app::ScenarioHost {
public:
    explicit Host(engine::Engine& e) : engine_(e) {}
    void FeedInput(const engine::InputEvent& event) override { engine_.Get<engine::Input>().Push(event); }
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override {
        // With canShoot off this plays a host without a renderer; the runner puts the text set
        // here behind the step's line and name.
        if (!canShoot) {
            error = "no renderer";
            return false;
        }
        shots.push_back(file);
        return true;
    }
    bool canShoot = true;
    std::vector<std::filesystem::path> shots;

private:
    engine::Engine& engine_;
};

// Counts the frames it saw and the back key.
struct Probe : engine::Behaviour {
    int frames = 0;
    int backKeys = 0;
    void Update() override {
        ++frames;
        // The key reads as down for one frame per press, so two key steps must raise the count by
        // two and a key that stuck would raise it further.
        if (engine::Input::GetBackKeyDown()) ++backKeys;
    }
};

// Builds a small scene on a 540x960 screen: a Shop button that counts its clicks, an inactive
// Hidden widget and a World object without a screen rectangle. Run drives scripts against it, and
// one test may call Run several times on the same engine.
class ScenarioRun : public ::testing::Test {
protected:
    // The fixed step makes waits countable in frames: wait 0.5 is 30 ticks and wait 0.1 is 6.
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        // The preferences are shared by the whole process, so they are reset here and in TearDown.
        // The dump test compares the entire object and would fail on keys left by another test.
        engine::Prefs::SetBackend(nullptr);
        engine::GameObject* canvas = engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        // The offset counts from the screen centre at (270, 480), so the button's centre is (370,
        // 480), the point the tap and drag tests use.
        button = MakeWidget(canvas, "Shop", {100, 0});
        button->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
        MakeWidget(canvas, "Hidden", {-100, 0})->SetActive(false);
        probe = engine::GameObject::Create("World")->AddComponent<Probe>();
    }
    void TearDown() override {
        engine::Prefs::SetBackend(nullptr);
        // The clock source is global as well; without this reset a later test could read the clock
        // a script had moved.
        engine::Clock::SetSource(nullptr);
    }

    engine::GameObject* MakeWidget(engine::GameObject* parent, const char* name, glm::vec2 at) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform(), true);
        // The cast is valid only because the object was created with true as the last argument,
        // which gives it a RectTransform and not a plain Transform.
        auto* rect = static_cast<engine::RectTransform*>(go->transform());
        rect->anchoredPosition = at;
        // At this size Shop covers x 320 to 420 and y 455 to 505, the rectangle the tree test
        // expects.
        rect->sizeDelta = {100, 50};
        go->AddComponent<engine::Image>();
        return go;
    }

    // Runs `text` as the app would: the runner before every tick. Returns the ticks run.
    int Run(const std::string& text, int maxTicks = 10000) {
        app::ScenarioParse parsed = ScenarioRunner::Parse(text, "run.txt");
        EXPECT_TRUE(parsed) << parsed.error;
        if (!parsed) return 0;
        // The new runner is built before the assignment destroys the previous one, so both exist
        // for a moment. Ending the old one must not undo what the new one has set up, such as its
        // clock.
        runner = std::make_unique<ScenarioRunner>(std::move(*parsed.script), host, wall);
        int ticks = 0;
        // Frame runs before the tick, so input it feeds is seen in that same tick. When it returns
        // false no further tick follows, and maxTicks ends a script that would never finish.
        while (ticks < maxTicks && runner->Frame(engine)) {
            engine.Tick(kDt);
            ++ticks;
        }
        return ticks;
    }

    engine::Engine engine;
    // Declared after the engine it refers to and before the runner that uses it. Members are
    // destroyed in reverse order, so the runner goes first and the engine last.
    Host host{engine};
    std::shared_ptr<engine::FakeClock> wall =
        std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 3, 1, 12, 0, 0));
    std::unique_ptr<ScenarioRunner> runner;
    engine::GameObject* button = nullptr;
    Probe* probe = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(ScenarioRun, StepsStartAfterTheFirstFrameAndWaitAtTheTimeStep) {
    EXPECT_EQ(Run("wait 0.5\n"), 31) << "the first frame, then 30 frames of 1/60 s";
    EXPECT_TRUE(runner->finished());
    EXPECT_FALSE(runner->failed());
    // The engine has ticked in the run before, so there is no extra first frame now: wait 0 adds
    // nothing and wait 0.1 gives the 6.
    EXPECT_EQ(Run("wait 0\nwait 0.1\nquit\nwait 10\n"), 6) << "quit ends the run; what follows never runs";
    EXPECT_EQ(Run(""), 0);
}

TEST_F(ScenarioRun, TapAndPressClickTheWidgetAndKeyBackIsSeenOnce) {
    Run("wait 0.1\ntap 370 480\n");
    EXPECT_EQ(clicks, 1) << "the widget's centre is 100 px right of the screen centre";
    Run("tap 10 10\n");
    EXPECT_EQ(clicks, 1) << "a tap beside the widget";
    // Two presses in a row must make two clicks, so each press has to be released before the next
    // step starts. The count goes from 1 to 3.
    Run("press Canvas/Shop\npress Canvas/Shop\n");
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(runner->failed()) << runner->error();
    Run("key back\nkey back\n");
    EXPECT_EQ(probe->backKeys, 2);
}

TEST_F(ScenarioRun, ClockMovesTheWallClockTheGameReads) {
    Run("clock +43200\nclock 0.5\n");
    // The steps add up: 12:00 on March 1 plus 43200 s is midnight on March 2, plus half a second.
    // The fake clock below does not advance with the ticks, so the result is exact.
    EXPECT_EQ(engine::Clock::UtcNow(), *engine::DateTime::FromParts(2024, 3, 2, 0, 0, 0, 500000));
    Run("clock +43200\nclock 0.5\nclock -86400\n");
    // The second run starts from 12:00 again and not from where the first one left the clock: plus
    // 12 hours, plus 0.5 s, minus 24 hours gives March 1 at 00:00:00.5.
    EXPECT_EQ(engine::Clock::UtcNow(), *engine::DateTime::FromParts(2024, 3, 1, 0, 0, 0, 500000)) << "back a day";
    // The runner has to be destroyed before the check, since its end is what takes the moved clock
    // away.
    runner.reset();
    EXPECT_EQ(dynamic_cast<engine::OffsetClock*>(&engine::Clock::Source()), nullptr) << "the system clock is back once the runner ends";
}

TEST(ScenarioScriptTest, ReadsThePointerWheelAndClockStartSteps) {
    app::ScenarioParse parsed = ScenarioRunner::Parse(
        "now 2026-12-25T03:00:00Z -03:30\nscreen 1080 1920\ndown 1.5 2\nmove 3 4\nup 5 6\ndrag 0 0 60 -30 0.25\nwheel -2\nkey f1\n", "p.txt");
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(parsed.script->ScreenSize(), glm::ivec2(1080, 1920));
    std::vector<ScenarioStep> s = parsed.script->steps;
    // Removes the screen step, which was checked through ScreenSize above, so the indexes below
    // count only the other seven steps.
    s.erase(s.begin() + 1);
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].kind, K::Now);
    EXPECT_EQ(s[0].utcMicros, engine::DateTime::FromParts(2026, 12, 25, 3, 0, 0)->ToUnixMicros());
    // The sign applies to the minutes as well as the hours: -03:30 is -12600 s, not -3 hours plus
    // 30 minutes.
    EXPECT_EQ(s[0].localOffset, -(3 * 3600 + 30 * 60));
    EXPECT_EQ(s[1].kind, K::Down);
    EXPECT_EQ(s[1].point, glm::vec2(1.5f, 2));
    EXPECT_EQ(s[2].kind, K::Move);
    EXPECT_EQ(s[3].kind, K::Up);
    EXPECT_EQ(s[3].point, glm::vec2(5, 6));
    EXPECT_EQ(s[4].kind, K::Drag);
    EXPECT_EQ(s[4].to, glm::vec2(60, -30));
    EXPECT_DOUBLE_EQ(s[4].seconds, 0.25);
    EXPECT_EQ(s[5].kind, K::Wheel);
    EXPECT_FLOAT_EQ(s[5].wheel, -2);
    EXPECT_EQ(s[6].text, "f1");
}

namespace {

// The mouse as the game read it in each frame.
struct PointerProbe : engine::Behaviour {
    struct Seen {
        glm::vec2 at;
        bool held, down, up;
        float wheel;
        // The defaulted comparison is exact for the floats too, so the test checks the position
        // separately with a tolerance.
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> frames;
    void Update() override {
        frames.push_back({glm::vec2(engine::Input::mousePosition()), engine::Input::GetMouseButton(0), engine::Input::GetMouseButtonDown(0),
                          engine::Input::GetMouseButtonUp(0), engine::Input::mouseScrollDelta().y});
    }
};

// Lets a failed comparison print the frame in readable form, with only the flags that are set.
std::ostream& operator<<(std::ostream& out, const PointerProbe::Seen& s) {
    return out << "(" << s.at.x << ", " << s.at.y << ")" << (s.held ? " held" : "") << (s.down ? " down" : "") << (s.up ? " up" : "")
               << (s.wheel != 0 ? " wheel" : "");
}

}  // namespace

TEST_F(ScenarioRun, PointerStepsHoldMoveAndWheelOneFrameEach) {
    auto* pointer = engine::GameObject::Create("Pointer")->AddComponent<PointerProbe>();
    using Seen = PointerProbe::Seen;
    struct Case {
        const char* text;
        std::vector<Seen> frames;  // from the first frame a step ran in
    };
    // At 1/60 s the drag of 0.05 s takes three steps of 20 px: pressed at 0, held at 20 and 40,
    // then released at 60 in a fourth frame. A tap takes two frames, press and release, and a
    // wheel step one.
    const Case cases[] = {
        {"down 10 20\nmove 30 20\nup 40 20\nwait 0\n",
         {{{10, 20}, true, true, false, 0}, {{30, 20}, true, false, false, 0}, {{40, 20}, false, false, true, 0}}},
        {"drag 0 0 60 0 0.05\n",
         {{{0, 0}, true, true, false, 0}, {{20, 0}, true, false, false, 0}, {{40, 0}, true, false, false, 0},
          {{60, 0}, false, false, true, 0}}},
        {"tap 5 5\nwheel 2\n", {{{5, 5}, true, true, false, 0}, {{5, 5}, false, false, true, 0}, {{5, 5}, false, false, false, 2}}},
    };
    engine.Tick(kDt);  // past the first frame: every run's steps start at once
    for (const Case& c : cases) {
        // The probe lives through all the cases and keeps recording, so the frames of the previous
        // case must go first.
        pointer->frames.clear();
        Run(c.text);
        EXPECT_FALSE(runner->failed()) << runner->error();
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(pointer->frames.size(), c.frames.size()) << "each step's frames, and no more: " << c.text;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Seen seen = pointer->frames[i], want = c.frames[i];
            EXPECT_NEAR(glm::distance(seen.at, want.at), 0.0f, 1e-3f) << c.text << "frame " << i << ": " << seen;
            // The position has passed its tolerance check, so it is overwritten in the copy; the
            // exact comparison that follows then judges only the buttons and the wheel.
            seen.at = want.at;
            EXPECT_EQ(seen, want) << c.text << "frame " << i;
        }
    }
}

TEST_F(ScenarioRun, DragAcrossAButtonClicksItOnlyWhenItEndsThere) {
    // Both ends lie on the button and are 2 px apart, so the press and release still make a click
    // although the pointer moved.
    Run("drag 370 480 372 482 0.1\n");
    EXPECT_EQ(clicks, 1);
    Run("drag 370 480 10 10 0.1\n");
    EXPECT_EQ(clicks, 1) << "released away from the widget";
}

TEST_F(ScenarioRun, ALeadingNowStartsAWallClockThatRunsWithGameTime) {
    app::ScenarioParse parsed = ScenarioRunner::Parse("now 2026-12-25T03:00:00Z +09:00\nwait 1\n", "now.txt");
    ASSERT_TRUE(parsed) << parsed.error;
    // No wall clock is passed here, unlike in Run; the script's now step supplies the time.
    runner = std::make_unique<ScenarioRunner>(std::move(*parsed.script), host);
    const double started = engine.time().unscaledTime;
    while (runner->Frame(engine)) engine.Tick(kDt);
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 12, 25, 3, 0, 0);
    const double gameTime = engine.time().unscaledTime;
    // The start time belongs to the engine's time zero and not to the frame in which the step ran,
    // so the whole unscaled time is added to it.
    EXPECT_NEAR(engine::Clock::UtcNow().SecondsSince(start), gameTime, 1e-5) << "the game time since the engine began";
    // Local time is the UTC start plus the offset of 9 hours, 32400 s, plus the same game time.
    EXPECT_NEAR(engine::Clock::Now().SecondsSince(start), 9 * 3600 + gameTime, 1e-5);
    EXPECT_GT(engine.time().unscaledTime - started, 1.0);
}

TEST_F(ScenarioRun, DumpWritesEveryPreferenceAsOneObject) {
    testsupport::TempDirectory dir;
    engine::Prefs::SetString("UserData", "{\"_gold\":120}");
    engine::Prefs::SetInt("Incubator", -1);
    Run("dump " + (dir / "state.json").string() + "\nscreenshot shot.png\n");
    EXPECT_FALSE(runner->failed()) << runner->error();
    std::ifstream in(dir / "state.json");
    nlohmann::json state = nlohmann::json::parse(in);
    // An integer preference stays a number, and a string stays a string even when its text is
    // JSON. Readers of a dump therefore parse such records a second time.
    EXPECT_EQ(state, (nlohmann::json{{"Incubator", -1}, {"UserData", "{\"_gold\":120}"}}));
    EXPECT_EQ(host.shots, (std::vector<std::filesystem::path>{"shot.png"}));

    // "-" is standard output, one line per step (how the web build's page reads it).
    testing::internal::CaptureStdout();
    Run("dump -\ndump -\n");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(runner->failed()) << runner->error();
    // The keys come in alphabetical order and without spaces, and the newline ends each dump, so a
    // reader can split the output by lines.
    const std::string line = "{\"Incubator\":-1,\"UserData\":\"{\\\"_gold\\\":120}\"}\n";
    EXPECT_EQ(out, line + line);
}

TEST_F(ScenarioRun, TreeWritesEveryObjectWithItsStateAndScreenRectangle) {
    testsupport::TempDirectory dir;
    // The label hangs under the button, so its path has three parts and the test can check the
    // order over more than one level.
    engine::GameObject* label = MakeWidget(button, "Label", {0, 0});
    label->AddComponent<engine::Text>()->text = "상점";
    probe->transform()->localPosition = {1, 2, 3};
    Run("wait 0.1\ntree " + (dir / "tree.json").string() + "\n");
    ASSERT_FALSE(runner->failed()) << runner->error();
    std::ifstream in(dir / "tree.json");
    const nlohmann::json tree = nlohmann::json::parse(in);
    ASSERT_TRUE(tree.is_array());
    std::map<std::string, nlohmann::json> byPath;
    std::vector<std::string> order;
    for (const nlohmann::json& entry : tree) {
        order.push_back(entry["path"]);
        byPath[entry["path"]] = entry;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Canvas", "Canvas/Shop", "Canvas/Shop/Label", "Canvas/Hidden", "World"}))
        << "parents before children, in hierarchy order";

    const nlohmann::json& shop = byPath["Canvas/Shop"];
    EXPECT_EQ(shop["active"], true);
    EXPECT_EQ(shop["components"], (nlohmann::json{"RectTransform", "Image", "Button"}));
    // The rectangle starts at the corner with the lowest x and y, while the position below is the
    // centre: 370 - 50 = 320 and 480 - 25 = 455.
    EXPECT_EQ(shop["rect"], (nlohmann::json{{"x", 320}, {"y", 455}, {"width", 100}, {"height", 50}}))
        << "100 px right of the centre of 540 x 960";
    EXPECT_EQ(shop["position"], (nlohmann::json{370, 480, 0}));
    // The text entry is there only for an object with a Text component, so a reader must test for
    // it first.
    EXPECT_FALSE(shop.contains("text"));
    EXPECT_EQ(byPath["Canvas/Shop/Label"]["text"], "상점");
    EXPECT_EQ(byPath["Canvas/Hidden"]["active"], false);

    const nlohmann::json& world = byPath["World"];
    EXPECT_FALSE(world.contains("rect")) << "not a screen widget";
    EXPECT_EQ(world["position"], (nlohmann::json{1, 2, 3}));
    ASSERT_EQ(world["components"].size(), 2u);
    EXPECT_EQ(world["components"][0], "Transform");
    // The C++ name depends on the compiler and may be decorated, so the test looks for Probe
    // inside it and does not compare the whole name.
    EXPECT_NE(world["components"][1].get<std::string>().find("Probe"), std::string::npos) << "an unregistered type by its C++ name";
}

TEST_F(ScenarioRun, AStepThatCannotRunStopsTheRunNamingItsLine) {
    testsupport::TempDirectory dir;
    struct Case {
        std::string text;
        const char* error;
    };
    // Each entry fails for its own reason: a missing, inactive or non-screen target, a step this
    // host cannot serve, or a file in a folder that does not exist. The blank line ahead of press
    // World shows that run errors also use the script's real line numbers.
    const Case cases[] = {
        {"wait 0.1\npress Canvas/Nope\nwait 1\n", "run.txt:2: press Canvas/Nope: no object at that path"},
        {"press Canvas/Hidden\n", "run.txt:1: press Canvas/Hidden: the widget is not active"},
        {"\npress World\n", "run.txt:2: press World: not a screen widget"},
        {"screenshot a.png\n", "run.txt:1: screenshot a.png: no renderer"},
        {"click 5 5\n", "run.txt:1: click: needs a window"},
        {"key f1\n", "run.txt:1: key f1: needs a window"},
        {"dev gold +5\n", "run.txt:1: dev gold +5: the developer actions need the app"},
        {"dump " + (dir / "no" / "such" / "dir.json").string() + "\n", "run.txt:1: dump "},
        {"tree " + (dir / "no" / "such" / "dir.json").string() + "\n", "run.txt:1: tree "},
    };
    host.canShoot = false;
    for (const Case& c : cases) {
        const int ticks = Run(c.text);
        EXPECT_TRUE(runner->failed()) << c.text;
        // A failed run counts as finished too, so finished() alone does not mean success; ask
        // failed() as well.
        EXPECT_TRUE(runner->finished());
        EXPECT_EQ(runner->error().rfind(c.error, 0), 0u) << "expected: " << c.error << "\nactual:   " << runner->error();
        // In the first case the wait after the bad press would add 60 ticks, so staying below 20
        // proves that it never ran.
        EXPECT_LT(ticks, 20) << "the run stops at the failed step: " << c.text;
    }
    // No failed step may have sent part of a click to the Shop button.
    EXPECT_EQ(clicks, 0);
}

// The app binary with --script ----------------------------------------------------------------

namespace {

// Runs the real app on a scene of its own, a canvas with one 100x50 button, so the results depend
// on the runner and the command line and not on the game's content.
class ScenarioApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "assets" / "scenes");
        std::ofstream(dir / "assets" / "scenes" / "Tiny.json")
            << R"({"name": "Tiny", "objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
                  "children": [{"name": "Button", "rect": {"sizeDelta": [100, 50]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";
    }
    testsupport::ChildProcessResult Run(const std::string& script) {
        // The stream is a temporary and closes here, so the app finds the complete script.
        std::ofstream(dir / "script.txt") << script;
        // The arguments go to the app directly, without a shell, so the paths need no quoting. The
        // scene is named relative to the assets folder and without its extension.
        return testsupport::RunChildProcess({IDLEPARK_APP_PATH, "--headless", "--data-dir", (dir / "data").string(), "--assets",
                                             (dir / "assets").string(), "--scene", "scenes/Tiny", "--script",
                                             (dir / "script.txt").string()});
    }
    testsupport::TempDirectory dir;
};

}  // namespace

TEST_F(ScenarioApp, AScriptRunsToItsEndAndDecidesTheLengthOfAHeadlessRun) {
    testsupport::ChildProcessResult r = Run("wait 10\npress Canvas/Button\ndump " + (dir / "state.json").string() + "\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The command line gives no frame count, so the length comes from the script alone: 1 + 600 +
    // 2 = 603, and the dump adds no frame.
    EXPECT_NE(r.out.find("in 603 frames"), std::string::npos) << "the first frame, 600 waited, 2 for the press: " << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "state.json"));
}

TEST_F(ScenarioApp, AScreenStepSizesTheHeadlessScreenBeforeTheGameStarts) {
    // The canvas's rect is the screen; the button sits at its centre.
    testsupport::ChildProcessResult r = Run("now 2026-12-25T03:00:00Z\nscreen 300 400\ntree " + (dir / "tree.json").string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dir / "tree.json");
    int canvases = 0;
    // The loop keeps the parsed temporary alive until it ends, so the references to its entries
    // stay valid.
    for (const nlohmann::json& object : nlohmann::json::parse(in)) {
        if (object.at("path") != "Canvas") continue;
        ++canvases;
        EXPECT_EQ(object.at("rect"), (nlohmann::json{{"x", 0}, {"y", 0}, {"width", 300}, {"height", 400}}));
    }
    // Without this count the test would pass on a tree that held no Canvas at all, since the loop
    // would then check nothing.
    EXPECT_EQ(canvases, 1);
}

TEST_F(ScenarioApp, AFailingStepExitsWithOneAndNamesTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The first script fails while it is read and the other two while they run, yet both kinds end
    // in the same form: program, file name without its folder, line and reason.
    const Case cases[] = {
        {"wait 0.1\nwiat 1\n", "idlepark: script.txt:2: unknown step \"wiat\""},
        {"wait 0.1\n\npress Canvas/Missing\n", "idlepark: script.txt:3: press Canvas/Missing: no object at that path"},
        {"screenshot a.png\n", "idlepark: script.txt:1: screenshot a.png: needs a renderer"},
    };
    for (const Case& c : cases) {
        testsupport::ChildProcessResult r = Run(c.script);
        EXPECT_EQ(r.exitCode, 1) << c.script;
        // Searches the whole error output, since other messages may stand before or after the
        // expected one.
        EXPECT_NE(r.err.find(c.error), std::string::npos) << "expected \"" << c.error << "\" in: " << r.err;
        EXPECT_EQ(r.out.find("frames"), std::string::npos) << "no summary after a failure";
    }
}
