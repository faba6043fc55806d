// The developer tools in the window, under Xvfb (ctest label "window"); skipped where Xvfb is
// missing.
//
// The overlay: F1 opens it over the main screen and a screenshot shows it; a click on its gold
// button pays through the store and never reaches the game; F1 again closes it, the next
// screenshot is the game's alone and the next click the game's.
//
// A recorded session: a scripted windowed session (the title, ground taps, a drag and a wheel
// step on the park, the build popup
// opened and closed, the wall clock moved half a day, jewels added and the settings opened as
// the overlay does, more taps) runs with --record; its
// recording, replayed headless on a fresh data folder of its own with the same seed, leaves
// the same stored state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

std::optional<std::string> XvfbRun() { return testsupport::FindProgram("xvfb-run"); }

testsupport::ChildProcessResult RunWindowed(const std::string& xvfbRun, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {xvfbRun, "-a", "-s", "-screen 0 540x960x24", IDLEPARK_APP_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcessOptions options;
    options.setEnv = {{"SDL_AUDIODRIVER", "dummy"}};
    return testsupport::RunChildProcess(argv, options);
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Mean brightness (0..255) of a block of pixels, rows counted from the top.
double Brightness(const platform::Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            platform::Image::Pixel p = image.At(x, y);
            sum += (p.r + p.g + p.b) / 3.0;
        }
    return sum / double((x1 - x0) * (y1 - y0));
}

}  // namespace

TEST(DevToolsWindow, F1OpensTheOverlayForAScreenshotAndClosesIt) {
    std::optional<std::string> xvfbRun = XvfbRun();
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    testsupport::TempDirectory dir;
    // Clicks go through the window's event queue, as the mouse's do: the first lands on the
    // overlay's "+1000" gold button (the overlay's window opens at the top left), the second,
    // with the overlay closed, on the park's ground.
    std::ofstream(dir / "overlay.txt") << "wait 0.3\npress Canvas/Title\nwait 1.2\n"
                                       << "key f1\nwait 0.3\nscreenshot " << (dir / "open.png").string() << "\n"
                                       << "click 84 713\nwait 0.3\ndump " << (dir / "open.json").string() << "\n"
                                       << "key f1\nwait 0.1\nscreenshot " << (dir / "closed.png").string() << "\n"
                                       << "click 270 560\nwait 0.3\ndump " << (dir / "closed.json").string() << "\n";
    testsupport::ChildProcessResult run =
        RunWindowed(*xvfbRun, {"--data-dir", (dir / "data").string(), "--seed", "3", "--script", (dir / "overlay.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    std::string error;
    std::optional<platform::Image> open = platform::LoadPng((dir / "open.png").string(), error);
    std::optional<platform::Image> closed = platform::LoadPng((dir / "closed.png").string(), error);
    ASSERT_TRUE(open && closed) << error;
    // The overlay's dark window covers the top left of the park; the park is bright there.
    const double shown = Brightness(*open, 40, 300, 340, 500), game = Brightness(*closed, 40, 300, 340, 500);
    EXPECT_LT(shown, 70) << "the overlay is drawn over the park";
    EXPECT_GT(game, 90) << "closed again, the park shows";
    EXPECT_NEAR(Brightness(*open, 20, 880, 520, 940), Brightness(*closed, 20, 880, 520, 940), 3) << "the buttons below it are the game's";

    auto gold = [&](const char* file) {
        nlohmann::json state = nlohmann::json::parse(Read(dir / file));
        return nlohmann::json::parse(state.at("UserData").get<std::string>()).at("gold").get<int>();
    };
    EXPECT_EQ(gold("open.json"), 1000) << "the overlay's button paid through the store, and the game did not take the click as a ground tap";
    EXPECT_GT(gold("closed.json"), 1000) << "with the overlay closed, the same kind of click is the game's";
}

TEST(DevToolsWindow, ARecordedSessionReplayedHeadlessLeavesTheSameState) {
    std::optional<std::string> xvfbRun = XvfbRun();
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    testsupport::TempDirectory dir;
    std::ofstream(dir / "session.txt") << "wait 0.3\npress Canvas/Title\nwait 1.2\n"
                                       << "tap 270 660\nwait 0.2\ntap 270 560\nwait 0.25\n"
                                       << "drag 270 500 230 430 0.3\nwait 0.2\nwheel 1\nwait 0.3\ntap 270 560\nwait 0.25\n"
                                       << "press Canvas/Main/Bottom/Build/Button\nwait 0.8\n"
                                       << "press Canvas/Popups/PopupBuild/Close\nwait 0.5\n"
                                       << "clock +43200\nwait 0.1\ndev jewel +50\ndev popup PopupSetting\nwait 0.6\nkey back\nwait 0.5\n"
                                       << "tap 270 460\nwait 0.3\nkey back\nwait 0.4\n"
                                       << "dump " << (dir / "recorded.json").string() << "\n";
    testsupport::ChildProcessResult recorded =
        RunWindowed(*xvfbRun, {"--data-dir", (dir / "first").string(), "--seed", "11", "--script", (dir / "session.txt").string(),
                               "--record", (dir / "recording.txt").string()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;

    const std::string recording = Read(dir / "recording.txt");
    for (const char* step : {"\nnow ", "\nscreen 540 960\n", "\npress Canvas/Title\n", "\ntap 270 660\n", "\npress Canvas/Main/Bottom/Build/Button\n",
                             "\npress Canvas/Popups/PopupBuild/Close\n", "\nclock +43200\n", "\ndev jewel +50\n", "\ndev popup PopupSetting\n", "\nkey back\n", "\ndown 270 500\n",
                             "\nup 230 430\n", "\nwheel 1\n"})
        EXPECT_NE(recording.find(step), std::string::npos) << "the recording holds \"" << step << "\":\n" << recording;
    std::ofstream(dir / "recording.txt", std::ios::app) << "dump " << (dir / "replayed.json").string() << "\n";

    testsupport::ChildProcessResult replayed = testsupport::RunChildProcess(
        {IDLEPARK_APP_PATH, "--headless", "--data-dir", (dir / "second").string(), "--seed", "11", "--script", (dir / "recording.txt").string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;

    const nlohmann::json first = nlohmann::json::parse(Read(dir / "recorded.json"));
    const nlohmann::json second = nlohmann::json::parse(Read(dir / "replayed.json"));
    EXPECT_EQ(first, second);
    const nlohmann::json user = nlohmann::json::parse(first.at("UserData").get<std::string>());
    EXPECT_GT(user.at("gold").get<int>(), 0) << "the taps paid: the session did something to replay";
    EXPECT_EQ(user.at("jewel").get<int>(), 50);
}
