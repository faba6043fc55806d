// Every fuzzing harness over its saved inputs (fuzz/corpus/<harness>/): the seeds and every
// input that once made a harness fail. A crash or sanitizer report here is a regression.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

// Turns the saved fuzz inputs into ordinary tests. One plain test compares the names from
// fuzz::Targets() with the folders under kCorpus in both directions, and a parameterised test then
// runs each target over the files in the folder of the same name. A target's name is therefore
// also its folder name and its test name, and the three must agree.
const fs::path kCorpus = IDLEPARK_FUZZ_CORPUS;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const fuzz::Target& t : fuzz::Targets()) names.emplace_back(t.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Replay cases are made from targets, not folders, so a folder left behind by a renamed harness
// would be skipped in silence. The second loop catches that.
TEST(FuzzCorpus, EveryHarnessHasInputsAndEveryInputFolderAHarness) {
    const std::vector<std::string> names = TargetNames();
    ASSERT_FALSE(names.empty());
    std::set<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(kCorpus))
        if (e.is_directory()) folders.insert(e.path().filename().string());
    for (const std::string& name : names) {
        EXPECT_TRUE(folders.count(name)) << "fuzz/corpus/" << name << " is missing";
        if (folders.count(name)) {
            // A folder that holds only subfolders passes here; the input count in the replay test
            // catches it.
            EXPECT_FALSE(fs::is_empty(kCorpus / name)) << "fuzz/corpus/" << name << " is empty";
        }
    }
    for (const std::string& folder : folders)
        EXPECT_TRUE(std::count(names.begin(), names.end(), folder)) << "fuzz/corpus/" << folder << " has no harness";
}

class FuzzReplay : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, RunsEverySavedInputCleanly) {
    const fuzz::Target* target = nullptr;
    // The pointer is used after the loop, so Targets() has to hand out elements that outlive it.
    for (const fuzz::Target& t : fuzz::Targets())
        if (GetParam() == t.name) target = &t;
    ASSERT_NE(target, nullptr);
    fuzz::PrepareProcess();
    int inputs = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kCorpus / GetParam())) {
        if (!e.is_regular_file()) continue;
        // Names the input in any failure reported while the harness runs on it.
        SCOPED_TRACE(e.path().string());
        target->run(ReadFile(e.path()));
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

// The target name becomes the test name, so it may hold only letters, digits and underscores and
// must not repeat, or gtest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplay, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
