// The popups on landscape screens end to end: the app binary, headless, opens each popup from
// its main button on a 960x540 and a 1280x720 screen. Every opened popup's rectangle, and its
// close button's, lies inside the screen, and a press on the close button closes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

// A file that cannot be opened gives an empty string and no error here. The failure shows up
// later, when the parse of the empty text throws.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns a pointer into `tree`, so the tree must outlive it; nullptr means no object has that
// path.
const nlohmann::json* Node(const nlohmann::json& tree, const std::string& path) {
    for (const auto& n : tree)
        if (n["path"] == path) return &n;
    return nullptr;
}

// A missing object counts as inactive, so the check after the close button passes whether the
// popup was hidden or taken out of the tree.
bool Active(const nlohmann::json& tree, const std::string& path) {
    const nlohmann::json* n = Node(tree, path);
    return n && (*n)["active"].get<bool>();
}

// Whether the node at `path` has a rect within a width x height screen.
::testing::AssertionResult InsideScreen(const nlohmann::json& tree, const std::string& path, int width, int height) {
    const nlohmann::json* n = Node(tree, path);
    if (!n || !n->contains("rect")) return ::testing::AssertionFailure() << path << " has no rect";
    const nlohmann::json& r = (*n)["rect"];
    const double x = r["x"], y = r["y"], w = r["width"], h = r["height"];
    constexpr double kSlack = 0.5;  // rounding of the screen rectangle
    // Edges may touch the screen border or pass it by the slack: on a 960 wide screen a right edge
    // at 960.5 passes and one at 960.6 fails.
    if (x < -kSlack || y < -kSlack || x + w > width + kSlack || y + h > height + kSlack)
        return ::testing::AssertionFailure() << path << " at " << r.dump() << " leaves the " << width << "x" << height
                                             << " screen";
    return ::testing::AssertionSuccess();
}

struct FitCase {
    int width, height;
    const char* button;  // under Canvas/Main/Bottom
    const char* popup;   // under Canvas/Popups
};

}  // namespace

TEST(ScenarioPopupFit, EveryPopupFitsALandscapeScreenAndClosesByItsButton) {
    const FitCase cases[] = {
        {960, 540, "Build", "PopupBuild"},      {960, 540, "Shop", "PopupShop"},
        {960, 540, "Spin", "PopupDailySpinReward"}, {960, 540, "Animals", "PopupAnimal"},
        {960, 540, "Settings", "PopupSetting"}, {1280, 720, "Build", "PopupBuild"},
        {1280, 720, "Shop", "PopupShop"},       {1280, 720, "Spin", "PopupDailySpinReward"},
        {1280, 720, "Animals", "PopupAnimal"},  {1280, 720, "Settings", "PopupSetting"},
    };
    for (const FitCase& c : cases) {
        // The cases share the assertions below, so the trace tells which popup and size a failure
        // belongs to.
        SCOPED_TRACE(std::string(c.popup) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string popup = std::string("Canvas/Popups/") + c.popup;
        testsupport::TempDirectory dir;
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the app starts. The screen step comes first because the parser takes it only
        // ahead of the other steps (bar now).
        std::ofstream(dir / "s.txt") << "screen " << c.width << " " << c.height
                                     << "\nwait 0.3\npress Canvas/Title\nwait 1.2\npress Canvas/Main/Bottom/" << c.button
                                     << "/Button\nwait 0.6\ntree open.json\npress " << popup
                                     << "/Close\nwait 0.4\ntree closed.json\nquit\n";
        // The script, the data folder and both trees are relative names, so the shell enters the
        // temp folder first. With exec the app replaces the shell, and the exit code checked below
        // is the app's own.
        const std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH
                                    "' --headless --seed 3 --data-dir data --script s.txt";
        const testsupport::ChildProcessResult r = testsupport::RunChildProcess({"/bin/sh", "-c", command});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const nlohmann::json open = nlohmann::json::parse(ReadFile(dir / "open.json"));
        const nlohmann::json closed = nlohmann::json::parse(ReadFile(dir / "closed.json"));
        // An assertion that stops the test, since the rectangles of a popup that never opened
        // would say nothing about the fit.
        ASSERT_TRUE(Active(open, popup)) << "the popup opened";
        EXPECT_TRUE(InsideScreen(open, popup, c.width, c.height));
        EXPECT_TRUE(InsideScreen(open, popup + "/Close", c.width, c.height));
        EXPECT_FALSE(Active(closed, popup)) << "the close button closed the popup";
    }
}
