// Where the player's files live, and the errors when that folder cannot be used.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because getenv's pointer may go stale once the variable changes.
        // An empty old_ means the variable was unset, which differs from set to an empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "idlepark-datadir-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern itself, so pattern holds the real folder name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DataDirectoryTest, LocateFollowsOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        const char* xdg;
        fs::path overridePath;
        fs::path expected;
    };
    const Case cases[] = {
        {"override wins", "/xdg", "/custom/place", "/custom/place"},
        {"override is made absolute", nullptr, "rel/dir", fs::current_path() / "rel/dir"},
        {"xdg", "/xdg/data", {}, "/xdg/data/idlepark"},
        {"relative xdg is ignored", "xdg/data", {}, "/home/tester/.local/share/idlepark"},
        {"empty xdg is ignored", "", {}, "/home/tester/.local/share/idlepark"},
        {"no xdg", nullptr, {}, "/home/tester/.local/share/idlepark"},
    };
    // A fixed HOME gives the fallback rows a known answer on any machine.
    ScopedEnv home("HOME", "/home/tester");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null xdg unsets the variable while "" sets it empty, so those two rows test different
        // states. The destructor restores it before the next row.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataDirectory::Locate(c.overridePath), c.expected);
    }
}

TEST_F(DataDirectoryTest, PrepareCreatesTheFolderWithItsParents) {
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "a" / "b").c_str());
    DataDirectory::Result r = DataDirectory::Prepare();
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.path, dir_ / "a" / "b" / "idlepark");
    EXPECT_TRUE(fs::is_directory(r.path));
    EXPECT_TRUE(fs::is_empty(r.path)) << "the write probe is removed";
    // The second call finds the folder made by the first and must still succeed.
    EXPECT_TRUE(DataDirectory::Prepare()) << "an existing folder is fine";
}

TEST_F(DataDirectoryTest, APreparedFolderBecomesCurrentAndAFailedOneDoesNot) {
    ASSERT_TRUE(DataDirectory::Prepare(dir_ / "chosen"));
    EXPECT_EQ(DataDirectory::Current(), dir_ / "chosen");
    // A regular file stands where Prepare needs a folder, which makes the second Prepare fail.
    std::ofstream(dir_ / "file") << "x";
    LogCapture log;
    EXPECT_FALSE(DataDirectory::Prepare(dir_ / "file"));
    EXPECT_EQ(DataDirectory::Current(), dir_ / "chosen");
}

TEST_F(DataDirectoryTest, PrepareFailsWithAnErrorNamingTheFolder) {
    std::ofstream(dir_ / "file") << "x";
    // The first path cannot be created because its parent is a regular file; the second exists but
    // is not a folder.
    const fs::path cases[] = {dir_ / "file" / "idlepark", dir_ / "file"};
    for (const fs::path& p : cases) {
        SCOPED_TRACE(p.string());
        // Each path gets its own capture. The second path is a prefix of the first, so a shared
        // capture would count the first path's message again.
        LogCapture log;
        DataDirectory::Result r = DataDirectory::Prepare(p);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(p.string()), std::string::npos) << r.error;
        EXPECT_EQ(log.CountContaining(LogLevel::Error, p.string()), 1);
    }
}

}  // namespace
}  // namespace engine
