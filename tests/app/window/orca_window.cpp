// The orca's visit in a window (ctest label "window"): under Xvfb the app runs the main scene,
// copied with the orca's timer 5 s short of its end; the orca comes when it runs out, a press on its
// jewel icon opens the ad offer, which is photographed; the offer's Watch button shows a
// rewarded ad, which is watched to its reward and closed with its own close button; the orca
// pays its 100 jewels and leaves. Skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str().empty() ? nlohmann::json() : nlohmann::json::parse(s.str());
}

const nlohmann::json* Entry(const nlohmann::json& tree, const std::string& path) {
    for (const auto& e : tree)
        if (e["path"] == path) return &e;
    return nullptr;
}

TEST(OrcaWindow, TheOrcaArrivesItsOfferShowsARewardedAdAndTheJewelsArePaid) {
    std::optional<std::string> xvfbRun = testsupport::FindProgram("xvfb-run");
    if (!xvfbRun) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";

    testsupport::TempDirectory dir;
    // The shipped assets, with the main scene's orca timer set 5 s before the orca comes.
    std::filesystem::copy(IDLEPARK_TEST_ASSETS, dir / "assets", std::filesystem::copy_options::recursive);
    const std::filesystem::path scene = dir / "assets" / "scenes" / "Main.json";
    nlohmann::json main = ReadJson(scene);
    bool set = false;
    std::function<void(nlohmann::json&)> visit = [&](nlohmann::json& objects) {
        for (auto& o : objects) {
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c.value("type", "") == "ZuUi") {
                        c["_orcaTimer"] = c.value("_maxOrcaTimer", 200.0) - 5;
                        set = true;
                    }
            if (o.contains("children")) visit(o["children"]);
        }
    };
    visit(main["objects"]);
    ASSERT_TRUE(set) << "the main scene's ZuUi";
    std::ofstream(scene) << main.dump();
    const std::string offer = (dir / "offer.png").string();
    std::ofstream(dir / "orca.txt") << "wait 0.5\n"
                                       "press Canvas/Title\n"
                                       "wait 8\n"  // the orca comes after 5 s of game time, which a slow frame may hold back
                                       "press Canvas/Icons/OrcaIcon/Button\n"
                                       "wait 1\n"
                                       "tree "
                                    << (dir / "offer.json").string()
                                    << "\n"
                                       "screenshot "
                                    << offer
                                    << "\n"
                                       "press Canvas/Popups/PopupAd/Watch\n"
                                       "wait 2.5\n"  // loaded in 0.1 s, watched to its reward in 1 s
                                       "press AdOverlay/Fullscreen/Close\n"
                                       "wait 3\n"  // the reward, the jewel fliers and the orca leaving; a slow frame under ASan holds them back
                                       "dump "
                                    << (dir / "state.json").string() << "\n"
                                    << "tree " << (dir / "gone.json").string() << "\n";

    testsupport::ChildProcessOptions options;
    options.setEnv = {{"SDL_AUDIODRIVER", "dummy"}};
    testsupport::ChildProcessResult run = testsupport::RunChildProcess(
        {*xvfbRun, "-a", "-s", "-screen 0 540x960x24", IDLEPARK_APP_PATH, "--assets", (dir / "assets").string(),
         "--data-dir", (dir / "data").string(), "--ads", "load=0.1,watch=1", "--script", (dir / "orca.txt").string()},
        options);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    // The offer on the screen: its green Watch button where the tree puts it.
    const nlohmann::json offerTree = ReadJson(dir / "offer.json");
    const nlohmann::json* watch = Entry(offerTree, "Canvas/Popups/PopupAd/Watch");
    ASSERT_NE(watch, nullptr) << "the offer is open";
    std::string error;
    std::optional<platform::Image> shot = platform::LoadPng(offer, error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, kWidth);
    ASSERT_EQ(shot->height, kHeight);
    const nlohmann::json& r = (*watch)["rect"];
    const int x = int(r["x"].get<double>() + r["width"].get<double>() - 12);
    const int y = kHeight - 1 - int(r["y"].get<double>() + r["height"].get<double>() / 2);
    platform::Image::Pixel px = shot->At(x, y);
    EXPECT_LE(std::abs(px.r - 0x5B) + std::abs(px.g - 0xBF) + std::abs(px.b - 0x6A), 30)
        << "the Watch button at (" << x << ", " << y << "): rgb(" << int(px.r) << ", " << int(px.g) << ", " << int(px.b) << ")";

    // Paid: the offer closed, the arrival show's orca placed, the orca gone and its icon given back.
    const nlohmann::json state = ReadJson(dir / "state.json");
    ASSERT_TRUE(state.contains("UserData"));
    EXPECT_EQ(nlohmann::json::parse(state["UserData"].get<std::string>())["jewel"], 100);
    const nlohmann::json gone = ReadJson(dir / "gone.json");
    EXPECT_EQ(Entry(gone, "Canvas/Popups/PopupAd"), nullptr);
    EXPECT_NE(Entry(gone, "World/OrcaShow/Orca"), nullptr) << "the jumping orca of the show";
    const nlohmann::json* orca = Entry(gone, "World/Orca");
    ASSERT_NE(orca, nullptr);
    EXPECT_FALSE((*orca)["active"].get<bool>());
    EXPECT_EQ(Entry(gone, "Canvas/Icons/OrcaIcon"), nullptr);
}

}  // namespace
