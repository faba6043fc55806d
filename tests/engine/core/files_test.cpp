// Whole files read at once: every byte as it is on disk, or nothing for a file that is not there.
#include <gtest/gtest.h>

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

}  // namespace
