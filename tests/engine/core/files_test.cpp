// Whole files read at once: every byte as it is on disk, or nothing for a file that is not there;
// cache files written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Files.h"
#include "tests/support/TempDirectory.h"

namespace {

TEST(ReadWholeFile, GivesEveryByteOrNothing) {
    testsupport::TempDirectory dir;
    std::string binary;
    for (int i = 0; i < 70000; ++i) binary.push_back(char(i * 7 % 256));  // NULs, CR, LF and high bytes, past any buffer size
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"text.json", "{\"a\": [1, 2]}\r\n"}, {"binary.rgba", binary}};
    for (const auto& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        std::optional<std::string> read = engine::ReadWholeFile(dir / c.name);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(*read, c.bytes) << c.name;
    }
    EXPECT_FALSE(engine::ReadWholeFile(dir / "missing.json").has_value());
}

TEST(WriteFileWhole, ReplacesTheFileOnlyWhenEveryByteWasWritten) {
    testsupport::TempDirectory dir;
    const std::filesystem::path file = dir / "cache.bin";
    std::ofstream(file, std::ios::binary) << "old";
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13 % 256);
    ASSERT_TRUE(engine::WriteFileWhole(file, [&](std::ostream& out) { out << bytes; }));
    EXPECT_EQ(engine::ReadWholeFile(file), bytes);

    // A writer that fails half way leaves the old file as it was.
    EXPECT_FALSE(engine::WriteFileWhole(file, [](std::ostream& out) {
        out << "half";
        out.setstate(std::ios::badbit);
    }));
    EXPECT_EQ(engine::ReadWholeFile(file), bytes);
    // So does a folder that is not there; and no temporary is left behind either way.
    EXPECT_FALSE(engine::WriteFileWhole(dir / "missing" / "cache.bin", [](std::ostream& out) { out << "x"; }));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.path() != file;
    EXPECT_EQ(entries, 0u);
}

}  // namespace
