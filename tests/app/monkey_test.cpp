// A short monkey in every test run: a few minutes of game time at random, for several seeds,
// each with restarts on its own data folder, on a new game and on a full park; any broken
// invariant fails the run naming it. And a park whose animals stand for good fails it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

std::string Tail(const std::string& s) { return s.substr(s.size() > 2000 ? s.size() - 2000 : 0); }

testsupport::ChildProcessResult RunMonkey(const std::string& seed, const std::string& seconds, const std::filesystem::path& data,
                                          const std::vector<std::string>& more = {}) {
    std::vector<std::string> argv = {IDLEPARK_APP_PATH, "--headless", "--monkey", seconds, "--time-scale", "20",
                                     "--seed", seed, "--data-dir", data.string()};
    argv.insert(argv.end(), more.begin(), more.end());
    return testsupport::RunChildProcess(argv);
}

}  // namespace

TEST(Monkey, ShortRandomPlayKeepsTheGameSound) {
    for (const char* seed : {"1", "2", "3"}) {
        testsupport::TempDirectory dir;
        testsupport::ChildProcessResult r = RunMonkey(seed, "180", dir / "data");
        EXPECT_EQ(r.exitCode, 0) << "seed " << seed << ": " << Tail(r.err);
        EXPECT_NE(r.out.find("180 s of game time"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("restarts"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("objects in the scene"), std::string::npos) << r.out;
    }
}

TEST(Monkey, ShortRandomPlayOnAFullParkKeepsTheGameSound) {
    for (const char* seed : {"1", "2"}) {
        testsupport::TempDirectory dir;
        testsupport::ChildProcessResult r = RunMonkey(seed, "300", dir / "data", {"--monkey-full-park"});
        EXPECT_EQ(r.exitCode, 0) << "seed " << seed << ": " << Tail(r.err);
        EXPECT_NE(r.out.find("300 s of game time"), std::string::npos) << r.out;
    }
}

// The drinking troughs put back on layer 10: the body probe stops an animal idling south of
// one each time it sets off, and the monkey says which animal stands.
TEST(Monkey, AnAnimalThatStandsForAMinuteFailsTheRun) {
    testsupport::TempDirectory dir;
    std::filesystem::copy(IDLEPARK_TEST_ASSETS, dir / "assets", std::filesystem::copy_options::recursive);
    const std::filesystem::path park = dir / "assets" / "templates" / "Park.json";
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(park));
    int troughs = 0;
    std::function<void(nlohmann::json&)> visit = [&](nlohmann::json& o) {
        if (o.value("name", "") == "Trough") {
            o["layer"] = 10;
            o["components"] = nlohmann::json::array({{{"type", "BoxCollider"}, {"center", {0, 0.35, 0}}, {"size", {2.4, 0.7, 1.0}}}});
            ++troughs;
        }
        if (o.contains("children"))
            for (auto& c : o["children"]) visit(c);
    };
    visit(doc);
    ASSERT_EQ(troughs, 8);
    std::ofstream(park) << doc.dump();

    testsupport::ChildProcessResult r = RunMonkey("2", "180", dir / "data", {"--assets", (dir / "assets").string()});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find("has stood at"), std::string::npos) << Tail(r.err);
}
