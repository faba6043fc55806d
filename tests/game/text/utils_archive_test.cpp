/*
 * Tests packing a directory into a gzip file and unpacking it again, using real files under a
 * temporary root that each test gets for itself. The raw stream is a plain run of entries: name
 * length, UTF-16 name, data length, data. Entry builds those bytes by hand and WriteGzip wraps
 * them, so a test can feed the unpacker names and lengths that the packer would not produce.
 * ReadGzip and Tree look at the results from the other side, as raw stream bytes and as a map of
 * files.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "text/Utils.h"

namespace fs = std::filesystem;

namespace {

// Builds the raw (uncompressed) bytes of an archive entry by hand; the lengths may be forged.
std::string Entry(const std::u16string& name, const std::string& data, std::optional<std::int32_t> nameLength = {},
                  std::optional<std::int32_t> dataLength = {}) {
    // Writes four bytes, lowest first. Going through an unsigned type keeps the shifts well
    // defined for forged negatives: -5 becomes FB FF FF FF.
    auto int32 = [](std::int32_t v) {
        const std::uint32_t u = std::uint32_t(v);
        return std::string{char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    };
    // The name length counts UTF-16 units, not bytes, so "a.txt" has length 5 but takes 10 bytes.
    std::string out = int32(nameLength.value_or(std::int32_t(name.size())));
    for (char16_t c : name) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    out += int32(dataLength.value_or(std::int32_t(data.size())));
    out += data;
    return out;
}

// Returns void because the ASSERT macros need it; a failed one leaves only this helper, and the
// calling test runs on.
void WriteGzip(const fs::path& path, const std::string& raw) {
    gzFile zip = gzopen(path.c_str(), "wb");
    ASSERT_NE(zip, nullptr);
    if (!raw.empty()) {
        ASSERT_EQ(gzwrite(zip, raw.data(), unsigned(raw.size())), int(raw.size()));
    }
    // Closing flushes the remaining data and the trailer, so a late write error shows up only
    // here.
    ASSERT_EQ(gzclose(zip), Z_OK);
}

// Both the end of the stream (0) and a read error (negative) stop the loop; after an error the
// text is short and the caller's comparison fails.
std::string ReadGzip(const fs::path& path) {
    gzFile zip = gzopen(path.c_str(), "rb");
    EXPECT_NE(zip, nullptr);
    std::string out;
    char buf[4096];
    int n;
    while ((n = gzread(zip, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
    gzclose(zip);
    return out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << data;
}

// Every file under `dir` (relative path -> contents).
std::map<std::string, std::string> Tree(const fs::path& dir) {
    // The map sorts by name, so comparisons do not depend on the order of the directory walk. Only
    // regular files are listed, so empty folders go unnoticed, but a leftover temporary file would
    // show up.
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().lexically_relative(dir).string()] = ReadFile(e.path());
    return out;
}

class UtilsArchive : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running side by side, and the counter separates
        // tests within one program. Process ids get reused, hence the removal of old leftovers
        // below.
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() /
                ("idlepark_archive_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

}  // namespace

TEST_F(UtilsArchive, RoundTripsASmallTree) {
    const fs::path in = root_ / "in", out = root_ / "out", archive = root_ / "tree.gz";
    // Holds each byte value once, including zero and line breaks, to show that file contents are
    // not treated as text.
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += char(i);
    const std::map<std::string, std::string> tree = {
        {"a.txt", "hello"},
        {"sub/b.bin", binary},
        {"sub/deeper/empty.txt", ""},
        {"한글.txt", "가나다"},
        {"noext", std::string(200000, 'z')},
    };
    for (const auto& [name, data] : tree) WriteFile(in / name, data);

    engine::LogCapture log;
    Utils::CompressDirectory(in, archive);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "sInDir = " + in.string()), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "sOutFile = " + archive.string()), 1);

    Utils::DecompressToDirectory(archive, out);
    EXPECT_EQ(Tree(out), tree);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(UtilsArchive, WritesTheDocumentedLayout) {
    const fs::path in = root_ / "in", archive = root_ / "one.gz";
    WriteFile(in / "d" / "ab.txt", "xyz");
    Utils::CompressDirectory(in / "", archive);  // a trailing separator changes nothing
    // Names are relative to the packed directory and use forward slashes. This entry takes 4 + 16
    // + 4 + 3 = 27 bytes.
    EXPECT_EQ(ReadGzip(archive), Entry(u"d/ab.txt", "xyz"));
    EXPECT_FALSE(fs::exists(root_ / ".one.gz.partial"));
}

TEST_F(UtilsArchive, EmptyDirectoryGivesAnEmptyStream) {
    const fs::path in = root_ / "empty", out = root_ / "out", archive = root_ / "empty.gz";
    fs::create_directories(in);
    Utils::CompressDirectory(in, archive);
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_GT(fs::file_size(archive), 0u);  // a gzip header and trailer
    EXPECT_EQ(ReadGzip(archive), "");
    Utils::DecompressToDirectory(archive, out);
    EXPECT_TRUE(Tree(out).empty());
}

TEST_F(UtilsArchive, LeavesItselfOutWhenWrittenInside) {
    const fs::path in = root_ / "in";
    WriteFile(in / "a.txt", "a");
    Utils::CompressDirectory(in, in / "self.gz");
    Utils::CompressDirectory(in, in / "self.gz");  // the first archive now lies in the tree
    EXPECT_EQ(ReadGzip(in / "self.gz"), Entry(u"a.txt", "a"));
}

TEST_F(UtilsArchive, SkipsEntriesThatLeaveTheTargetAndKeepsReading) {
    const fs::path out = root_ / "out", archive = root_ / "evil.gz";
    // What counts is where the resolved path ends up, not whether it contains "..": a/../fine.txt
    // stays inside the target and is written. The data of a refused entry must still be consumed,
    // or the next name length would be read from the middle of it.
    WriteGzip(archive, Entry(u"../evil.txt", "bad") + Entry(u"/tmp/idlepark_abs.txt", "bad") +
                           Entry(u"a/../../evil2.txt", "bad") + Entry(u"a/../fine.txt", "ok") +
                           Entry(u"good.txt", "good"));
    engine::LogCapture log;
    Utils::DecompressToDirectory(archive, out);
    EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{{"fine.txt", "ok"}, {"good.txt", "good"}}));
    EXPECT_FALSE(fs::exists(root_ / "evil.txt"));
    EXPECT_FALSE(fs::exists(root_ / "evil2.txt"));
    EXPECT_FALSE(fs::exists("/tmp/idlepark_abs.txt"));
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "\"../evil.txt\""), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 3);
}

TEST_F(UtilsArchive, SkipsEntriesThroughASymbolicLinkOutside) {
    const fs::path out = root_ / "out", outside = root_ / "outside", archive = root_ / "link.gz";
    fs::create_directories(out);
    fs::create_directories(outside);
    // The name link/x.txt looks harmless as text; only following the link on disk shows that it
    // leads out of the target.
    fs::create_directory_symlink(outside, out / "link");
    WriteGzip(archive, Entry(u"link/x.txt", "bad") + Entry(u"y.txt", "y"));
    engine::LogCapture log;
    Utils::DecompressToDirectory(archive, out);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(ReadFile(out / "y.txt"), "y");
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "\"link/x.txt\""), 1);
}

TEST_F(UtilsArchive, ALinkUnderTheTargetNeitherGetsFoldersMadeOutsideNorIsWrittenThrough) {
    const fs::path out = root_ / "out", outside = root_ / "outside", archive = root_ / "link.gz";
    fs::create_directories(out);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, out / "link");
    // A link planted where the entry's temporary file goes, pointing at a file outside.
    WriteFile(root_ / "victim.txt", "keep");
    fs::create_symlink(root_ / "victim.txt", out / ".planted.txt.partial");
    WriteGzip(archive, Entry(u"link/deep/er/x.txt", "bad") + Entry(u"planted.txt", "new"));
    engine::LogCapture log;
    Utils::DecompressToDirectory(archive, out);
    EXPECT_TRUE(fs::is_empty(outside)) << "no folders made through the link before the entry was refused";
    EXPECT_EQ(ReadFile(root_ / "victim.txt"), "keep") << "the planted link was not written through";
    EXPECT_EQ(ReadFile(out / "planted.txt"), "new");
    // The entry must end up as a regular file; moving the planted link into place would also have
    // made the contents check depend on the outside file.
    EXPECT_FALSE(fs::is_symlink(out / "planted.txt"));
}

TEST_F(UtilsArchive, DamagedArchivesFailNamingTheEntryAndLeaveNoPartialFile) {
    struct Case {
        const char* what;
        std::string raw;
        const char* named;  // text the error must contain
    };
    // The cuts are counted from the layout. For cut.txt that is 4 bytes of name length, 14 of name
    // and 2 of the 4 bytes of data length. The two-byte string is given its size because its zero
    // byte would otherwise end it. A name of 2^30 units would need 2^31 bytes, which no longer
    // fits a signed 32-bit size, so the limit has to be checked before doubling.
    const Case cases[] = {
        {"negative data length", Entry(u"neg.txt", "", {}, -5), "\"neg.txt\""},
        {"data past the end", Entry(u"short.txt", "0123456789", {}, 100), "\"short.txt\""},
        {"negative name length", Entry(u"", "", -7), "name length -7"},
        {"name past the end", Entry(u"", "", 50).substr(0, 10), "name runs past the end"},
        {"data length past the end", Entry(u"cut.txt", "").substr(0, 4 + 14 + 2), "\"cut.txt\""},
        {"cut inside the next name length", std::string("\x05\x00", 2), "cut short inside the name length"},
        {"a name longer than any path", Entry(u"", "", 1 << 30), "over the longest path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = root_ / "out", archive = root_ / "bad.gz";
        // Without this, the first.txt of the previous case could satisfy the check at the end of
        // the loop.
        fs::remove_all(out);
        WriteGzip(archive, Entry(u"first.txt", "1") + c.raw);
        try {
            Utils::DecompressToDirectory(archive, out);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // The entry before the damage stays; nothing of the damaged one, no temporary file.
        EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{{"first.txt", "1"}}));
    }
}

TEST_F(UtilsArchive, RefusesStreamsThatAreNotCompleteGzip) {
    const fs::path out = root_ / "out", plain = root_ / "plain.gz", cut = root_ / "cut.gz";
    // The entry layout is right and only the gzip wrapping is missing, so the refusal has to come
    // from checking the wrapping.
    WriteFile(plain, Entry(u"a.txt", "a"));
    EXPECT_THROW(Utils::DecompressToDirectory(plain, out), std::runtime_error);

    std::string big;
    // The product stays within an int: 99999 * 7919 = 791892081.
    for (int i = 0; i < 100000; ++i) big += char('a' + (i * 7919) % 26);
    WriteGzip(cut, Entry(u"big.txt", big));
    std::string bytes = ReadFile(cut);
    // Half of the compressed bytes leaves a valid header but no trailer. The output tree must stay
    // empty, which also rules out a partly written big.txt.
    WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    EXPECT_THROW(Utils::DecompressToDirectory(cut, out), std::runtime_error);
    EXPECT_TRUE(Tree(out).empty());

    EXPECT_THROW(Utils::DecompressToDirectory(root_ / "missing.gz", out), std::runtime_error);
}

TEST_F(UtilsArchive, MissingDirectoryFailsAndKeepsTheOldArchive) {
    const fs::path archive = root_ / "keep.gz";
    // The old contents need not be an archive; they only have to be recognisable afterwards. A
    // failed run must not have opened the target for writing.
    WriteFile(archive, "old");
    EXPECT_THROW(Utils::CompressDirectory(root_ / "nope", archive), std::runtime_error);
    EXPECT_EQ(ReadFile(archive), "old");
}
