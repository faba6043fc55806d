// The session recorder's script, from the input the main scene was given at each frame: taps on
// buttons become presses by path, other taps stay taps, holds and drags become down/move/up a
// frame each, the wheel and the back key their steps, clock moves their clock step, and the
// waits between them count the frames exactly; clock moves and overlay actions are 0-frame steps. Input closer together than the steps can go is
// put off to the next free frame.
#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"
#include "app/SessionRecorder.h"
#include "engine/core/Clock.h"
#include "tests/support/MainSceneWorld.h"
#include "tests/support/TempDirectory.h"

namespace {

using Kind = engine::InputEvent::Kind;

class SessionRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load()) << world.LastError();
        world.Frame();
        world.DismissTitle();
    }
    app::SessionRecorder Recorder() {
        return app::SessionRecorder({.file = dir / "session.txt", .seed = 7, .step = 1.0 / 60.0, .clockStart = "2026-12-25T03:00:00Z +00:00"});
    }
    // The script's steps, without its header: the comment, `now` and `screen`.
    static std::string Steps(const std::string& script) {
        size_t end = script.find('\n', script.find("\nnow ") + 1) + 1;
        if (script.compare(end, 7, "screen ") == 0) end = script.find('\n', end) + 1;
        return script.substr(end);
    }

    testsupport::TempDirectory dir;
    MainSceneWorld world;
};

}  // namespace

TEST_F(SessionRecorderTest, WritesEachGestureAsItsStepAtItsFrame) {
    const glm::vec2 shop = world.ScreenCentre("Canvas/Main/Bottom/Shop/Button");
    struct Input {
        std::int64_t frame;
        engine::InputEvent event;
    };
    const std::vector<Input> input = {
        {10, {.kind = Kind::PointerMove, .position = shop + glm::vec2(3, 2)}},
        {10, {.kind = Kind::MouseDown, .position = shop + glm::vec2(3, 2)}},
        {11, {.kind = Kind::MouseUp, .position = shop + glm::vec2(3, 2)}},
        {40, {.kind = Kind::MouseDown, .position = {270, 520}}},
        {41, {.kind = Kind::MouseUp, .position = {270, 520}}},
        {50, {.kind = Kind::MouseDown, .position = {100, 500}}},
        {51, {.kind = Kind::PointerMove, .position = {110, 500}}},
        {51, {.kind = Kind::PointerMove, .position = {120, 501.5f}}},
        {53, {.kind = Kind::MouseUp, .position = {120, 501.5f}}},
        {53, {.kind = Kind::Scroll, .scroll = -1}},
        {53, {.kind = Kind::BackKey}},
        {60, {.kind = Kind::MouseDown, .id = 1, .position = {5, 5}}},
        {60, {.kind = Kind::TouchBegan, .position = {5, 5}}},
    };
    app::SessionRecorder recorder = Recorder();
    for (const Input& i : input) recorder.Input(world.engine, i.frame, i.event);
    const std::string steps = Steps(recorder.Script(120));
    EXPECT_EQ(steps,
              "wait 0.15\n"  // frames 1 to 10
              "press Canvas/Main/Bottom/Shop/Button\n"
              "wait 0.466666\n"  // 12 to 40
              "tap 270 520\n"
              "wait 0.133333\n"
              "down 100 500\n"
              "move 120 501.5\n"
              "wait 0.016666\n"
              "up 120 501.5\n"
              "wheel -1\n"  // put off a frame, and the back key another
              "key back\n"
              "wait 1.066666\n");  // to frame 120: the right button and the touch are not recorded
}

TEST_F(SessionRecorderTest, NotesEachMoveOfTheWallClockAndEachOverlayActionAtItsFrame) {
    auto clock = std::make_shared<engine::OffsetClock>(world.clock);
    engine::Clock::SetSource(clock);
    app::SessionRecorder recorder = Recorder();
    recorder.Frame(1);
    clock->Advance(3600);
    recorder.Frame(5);
    recorder.Frame(6);
    clock->Advance(0.5);
    clock->Advance(86400);
    recorder.Frame(6);
    recorder.DevAction(6, "gold +1000");
    recorder.DevAction(9, "popup PopupShop");
    EXPECT_NE(recorder.Script(9).find("\nscreen 540 960\n"), std::string::npos) << "the screen at the first frame";
    clock->Advance(-7200);  // a script set it back
    recorder.Frame(10);
    EXPECT_EQ(Steps(recorder.Script(10)),
              "wait 0.066666\nclock +3600\nwait 0.016666\nclock +86400.5\ndev gold +1000\nwait 0.05\ndev popup PopupShop\n"
              "wait 0.016666\nclock -7200\n");
    engine::Clock::SetSource(world.clock);
}

TEST_F(SessionRecorderTest, TheScriptReadsBackAndNamesTheReplay) {
    app::SessionRecorder recorder = Recorder();
    recorder.Input(world.engine, 3, {.kind = Kind::MouseDown, .position = {270, 520}});
    recorder.Input(world.engine, 4, {.kind = Kind::MouseUp, .position = {270, 520}});
    ASSERT_TRUE(recorder.Finish(30));
    EXPECT_TRUE(recorder.Finish(40)) << "once";
    app::ScenarioParse parsed = app::ScenarioRunner::Load(dir / "session.txt");
    ASSERT_TRUE(parsed) << parsed.error;
    ASSERT_EQ(parsed.script->steps.size(), 4u);
    EXPECT_EQ(parsed.script->steps[0].kind, app::ScenarioStep::Kind::Now);
    EXPECT_EQ(parsed.script->steps[2].kind, app::ScenarioStep::Kind::Tap);
    std::string text = recorder.Script(30);
    EXPECT_NE(text.find("--script session.txt --seed 7 --data-dir"), std::string::npos) << text;

    app::SessionRecorder bad({.file = dir / "no" / "such" / "dir.txt"});
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("--record"), std::string::npos) << bad.error();
}
