// `idlepark simulate` end to end: the app binary plays the main scene headless as the nonstop
// player (the active player's habits without closing the game) on the shipped or a changed
// copy of the design tables, and the tests read the report's CSV files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

testsupport::ChildProcessResult Simulate(std::vector<std::string> args) {
    std::vector<std::string> argv{IDLEPARK_APP_PATH, "simulate", "--no-progress"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunChildProcess(argv, {.timeoutSeconds = 600});
}

// The last timeline row, by column name.
std::map<std::string, double> LastRow(const std::filesystem::path& out) {
    std::istringstream in(ReadFile(out / "timeline.csv"));
    std::string header, line, last;
    std::getline(in, header);
    while (std::getline(in, line)) last = line;
    std::map<std::string, double> row;
    std::vector<std::string> names = Split(header), cells = Split(last);
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = std::stod(cells[i]);
    return row;
}

// The game second of a milestone, or -1 when it was not reached.
double MilestoneSeconds(const std::filesystem::path& out, const std::string& name) {
    std::istringstream in(ReadFile(out / "milestones.csv"));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells = Split(line);
        if (cells.size() >= 2 && cells[0] == name) return cells[1].empty() ? -1 : std::stod(cells[1]);
    }
    ADD_FAILURE() << "no milestone " << name;
    return -1;
}

TEST(Simulate, BadArgumentsAreRefusedWithStatus2) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directories(dir / "tables");
    std::ofstream(dir / "tables" / "GroundInfo.csv") << "Index,Rno\n";  // the other two tables are missing
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--player", "speedrunner"}, "unknown player \"speedrunner\" (players: active, idle, nonstop)"},
        {{"--days", "-1"}, "--days must be more than 0"},
        {{"--days", "0"}, "--days must be more than 0"},
        {{"--days", "soon"}, "--days"},
        {{"--tables", (dir / "nowhere").string()}, "no tables folder"},
        {{"--tables", (dir / "tables").string()}, "has no CharacterData.csv"},
        {{"--step", "1"}, "--step must be more than 0 and at most 1/3 s"},
        {{"--colour", "red"}, "--colour"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", (dir / "out").string()});
        testsupport::ChildProcessResult r = Simulate(args);
        EXPECT_EQ(r.exitCode, 2) << c.args.front() << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out")) << "a refused run writes no report";
}

// Two runs with one seed write the same CSV files; the report has its plots and page.
TEST(Simulate, SameSeedSameReport) {
    testsupport::TempDirectory dir;
    for (const char* out : {"a", "b"}) {
        testsupport::ChildProcessResult r = Simulate({"--player", "nonstop", "--days", "0.003", "--seed", "7", "--out", (dir / out).string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    for (const char* file : {"timeline.csv", "milestones.csv"}) {
        const std::string a = ReadFile(dir / "a" / file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, ReadFile(dir / "b" / file)) << file;
    }
    EXPECT_GT(MilestoneSeconds(dir / "a", "first_build"), 0) << "the player builds within four minutes";
    EXPECT_GT(LastRow(dir / "a")["gold"] + LastRow(dir / "a")["habitat1_ground"], 1);
    for (const char* file : {"balances.png", "habitats.png", "milestones.png"})
        EXPECT_EQ(ReadFile(dir / "a" / file).substr(1, 3), "PNG") << file;
    const std::string report = ReadFile(dir / "a" / "report.md");
    EXPECT_NE(report.find("![Balances](balances.png)"), std::string::npos) << report;
    EXPECT_NE(report.find("| first_build | day 1 00:0"), std::string::npos) << report;
}

// The plotting library comes with the plots module, which only a simulation that draws loads:
// the app itself starts without it (the dynamic loader lists what the app needs and stops).
TEST(Simulate, ThePlottingLibraryIsNotPartOfTheAppsStart) {
    testsupport::ChildProcessResult app =
        testsupport::RunChildProcess({IDLEPARK_APP_PATH}, {.setEnv = {{"LD_TRACE_LOADED_OBJECTS", "1"}}});
    ASSERT_EQ(app.exitCode, 0) << app.err;
    EXPECT_NE(app.out.find("libSDL2"), std::string::npos) << app.out;
    EXPECT_EQ(app.out.find("plplot"), std::string::npos) << app.out;
    const std::filesystem::path module = std::filesystem::path(IDLEPARK_APP_PATH).parent_path() / "idlepark_plots.so";
    testsupport::ChildProcessResult plots = testsupport::RunChildProcess({"ldd", module.string()});
    ASSERT_EQ(plots.exitCode, 0) << plots.err;
    EXPECT_NE(plots.out.find("libplplot"), std::string::npos) << plots.out;
}

// Halving habitat 1's build price in a copy of the tables moves the first build earlier.
TEST(Simulate, CheaperFirstBuildComesEarlier) {
    testsupport::TempDirectory dir;
    const std::filesystem::path tables = dir / "tables";
    std::filesystem::copy(IDLEPARK_TEST_ASSETS "/LocalSpec", tables);
    std::istringstream in(ReadFile(tables / "GroundInfo.csv"));
    std::string header, first, rest, line;
    std::getline(in, header);
    std::getline(in, first);
    while (std::getline(in, line)) rest += line + "\n";
    std::vector<std::string> cells = Split(first);
    const std::vector<std::string> names = Split(header);
    const size_t price = size_t(std::find(names.begin(), names.end(), "GUpgrade") - names.begin());
    ASSERT_LT(price, cells.size());
    cells[price] = std::to_string(std::stoi(cells[price]) / 2);
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) row += (i ? "," : "") + cells[i];
    std::ofstream(tables / "GroundInfo.csv", std::ios::binary) << header << "\n" << row << "\n" << rest;

    for (const char* out : {"shipped", "halved"}) {
        std::vector<std::string> args{"--player", "nonstop", "--days", "0.001", "--out", (dir / out).string()};
        if (std::string(out) == "halved") args.insert(args.end(), {"--tables", tables.string()});
        testsupport::ChildProcessResult r = Simulate(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const double shipped = MilestoneSeconds(dir / "shipped", "first_build");
    const double halved = MilestoneSeconds(dir / "halved", "first_build");
    ASSERT_GT(shipped, 0);
    ASSERT_GT(halved, 0);
    EXPECT_LT(halved, shipped * 0.75);
}

// The simulator's longer steps do not change what play earns: ten minutes of play at 1/60 s
// and at the default step earn every currency within 1 %. (The balances themselves also hang on
// the frame an upgrade is bought in, so the earnings are what is compared.)
TEST(Simulate, StepSizeDoesNotChangeTheEarnings) {
    testsupport::TempDirectory dir;
    for (auto [out, step] : {std::pair{"fine", "0.0166666667"}, std::pair{"coarse", ""}}) {
        std::vector<std::string> args{"--player", "nonstop", "--days", "0.00694444", "--seed", "3", "--no-plots", "--out", (dir / out).string()};
        if (*step) args.insert(args.end(), {"--step", step});
        testsupport::ChildProcessResult r = Simulate(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // Within the first hour the last row's hourly figures are all that was earned.
    std::map<std::string, double> fine = LastRow(dir / "fine"), coarse = LastRow(dir / "coarse");
    for (const char* earned : {"gold_per_hour", "hearts_per_hour", "jewels_per_hour"}) {
        const double f = fine[earned], c = coarse[earned];
        EXPECT_LE(std::abs(f - c), 0.01 * std::max(std::abs(f), 1.0)) << earned << ": " << f << " at 1/60 s, " << c << " at the default step";
    }
    EXPECT_GT(fine["gold_per_hour"], 10000);
    EXPECT_GT(fine["hearts_per_hour"], 0);
    EXPECT_GT(fine["habitat2_ground"], 0) << "ten minutes of play open habitat 2";
}

}  // namespace
