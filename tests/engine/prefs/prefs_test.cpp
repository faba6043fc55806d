// The preference store's semantics, run on both backends. The SQLite run checks every
// case twice: on the open store, then again after closing and reopening the file.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs one set of preference tests against an in-memory store and a SQLite file, both reached
// through the static Prefs calls. The fixture installs the backend under test in the shared Prefs
// slot before each test and clears it afterwards. Tests write through Prefs, then pass their
// expectations to CheckNowAndAfterReopen, which repeats them on a reopened SQLite file to show
// that the values reached the disk. The last test uses no fixture and checks the slot itself.
enum class Backend { Memory, Sqlite };

class PrefsSemantics : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Sqlite) {
            std::string pattern = (fs::temp_directory_path() / "idlepark-prefs-XXXXXX").string();
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            dir_ = pattern;
        }
        Open();
    }
    void TearDown() override {
        // The backend goes first, so the store is closed before its folder is deleted.
        Prefs::SetBackend(nullptr);
        // dir_ is empty in the memory run, which has no folder to remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void Open() {
        if (GetParam() == Backend::Memory) {
            Prefs::SetBackend(std::make_unique<MemoryPrefs>());
            return;
        }
        SqlitePrefs::OpenResult r = SqlitePrefs::Open(dir_ / SqlitePrefs::kFileName);
        ASSERT_TRUE(r) << r.error;
        // Prefs takes ownership of the store, so replacing the backend is what closes it.
        Prefs::SetBackend(std::move(r.prefs));
    }

    // Runs `check` on the store as it is and, for SQLite, once more after a reopen.
    void CheckNowAndAfterReopen(const std::function<void()>& check) {
        {
            // The inner block ends this trace before the reopen, so a later failure is labelled
            // only "after reopen".
            SCOPED_TRACE("open store");
            check();
        }
        if (GetParam() != Backend::Sqlite) return;
        // The old store must be gone before Open runs, so that the second check reads what the
        // file holds.
        Prefs::SetBackend(nullptr);  // closes the file
        Open();
        SCOPED_TRACE("after reopen");
        check();
    }

    fs::path dir_;
};

// A value has one kind; a getter of another kind, or of a missing key, gives its default.
struct KindCase {
    const char* name;
    std::function<void()> set;
    // One flag is true in each row. It picks which getter must return the stored value; the other
    // getters must return their defaults.
    bool isString, isInt, isFloat;
    std::string text;
    // Also holds the expected value of the bool rows, since SetBool stores 1 or 0 as an int.
    int integer;
    float real;
};

TEST_P(PrefsSemantics, GettersOfAnotherKindReturnTheirDefault) {
    const KindCase cases[] = {
        {"string", [] { Prefs::SetString("k", "12"); }, true, false, false, "12", 0, 0},
        {"empty string", [] { Prefs::SetString("k", ""); }, true, false, false, "", 0, 0},
        {"int", [] { Prefs::SetInt("k", 12); }, false, true, false, "", 12, 0},
        {"float", [] { Prefs::SetFloat("k", 12.0f); }, false, false, true, "", 0, 12.0f},
        {"bool true", [] { Prefs::SetBool("k", true); }, false, true, false, "", 1, 0},
        {"bool false", [] { Prefs::SetBool("k", false); }, false, true, false, "", 0, 0},
        {"int over string", [] { Prefs::SetString("k", "x"); Prefs::SetInt("k", 7); }, false, true, false, "", 7, 0},
        {"string over float", [] { Prefs::SetFloat("k", 1.5f); Prefs::SetString("k", "y"); }, true, false, false, "y", 0, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share the key "k", so the previous row's value has to be cleared first.
        Prefs::DeleteAll();
        c.set();
        CheckNowAndAfterReopen([&] {
            EXPECT_TRUE(Prefs::HasKey("k"));
            EXPECT_EQ(Prefs::GetString("k", "def"), c.isString ? c.text : "def");
            // Nothing is converted between kinds: the text "12" read as an int gives -5, not 12.
            EXPECT_EQ(Prefs::GetInt("k", -5), c.isInt ? c.integer : -5);
            EXPECT_EQ(Prefs::GetFloat("k", -5.5f), c.isFloat ? c.real : -5.5f);
            // Asking with both defaults tells a stored value from a default. The int 12 gives true
            // both times, while a string gives back whichever default was passed.
            EXPECT_EQ(Prefs::GetBool("k", true), c.isInt ? c.integer != 0 : true);
            EXPECT_EQ(Prefs::GetBool("k", false), c.isInt ? c.integer != 0 : false);
        });
    }
}

TEST_P(PrefsSemantics, MissingKeysGiveDefaults) {
    CheckNowAndAfterReopen([] {
        EXPECT_FALSE(Prefs::HasKey("absent"));
        EXPECT_EQ(Prefs::GetString("absent"), "");
        EXPECT_EQ(Prefs::GetString("absent", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("absent"), 0);
        EXPECT_EQ(Prefs::GetFloat("absent"), 0.0f);
        EXPECT_TRUE(Prefs::GetBool("absent", true));
        // KindOf tells a missing key from a stored zero or empty text, which the getters without a
        // default cannot.
        EXPECT_EQ(Prefs::Backend().KindOf("absent"), std::nullopt);
    });
}

// Keys and texts are bytes: nothing in them is read as SQL, and nothing is lost.
TEST_P(PrefsSemantics, KeysAndValuesKeepEveryByte) {
    // The text with a NUL is built with its length, 3 + 1 + 6 = 10 bytes, because otherwise the
    // constructor would stop at the NUL.
    const std::string awkward[] = {
        "",
        "UserData",
        "'; DROP TABLE prefs; --",
        "\"quoted\" and 'single' and ?1 :name @x $y",
        std::string("nul\0inside", 10),
        "한국어 키",
        std::string(1 << 20, 'x'),  // a megabyte
        "\xff\xfe not utf-8",
    };
    for (const std::string& s : awkward) Prefs::SetString(s, s + "|value");
    // A store that cut keys at the NUL would mix this key up with "nul\0inside", and one value
    // would overwrite the other.
    Prefs::SetString(std::string("nul"), "distinct from the key with a NUL");
    CheckNowAndAfterReopen([&] {
        // The failure message shows at most 40 bytes, so the megabyte key does not flood the
        // output.
        for (const std::string& s : awkward) EXPECT_EQ(Prefs::GetString(s), s + "|value") << s.substr(0, 40);
        EXPECT_EQ(Prefs::GetString("nul"), "distinct from the key with a NUL");
        // Eight awkward keys plus "nul" make nine; fewer would mean that two keys had merged.
        EXPECT_EQ(Prefs::Backend().Keys().size(), std::size(awkward) + 1);
    });
}

TEST_P(PrefsSemantics, NumbersRoundTripExactly) {
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const float floats[] = {0.1f, -0.0f, 1e-45f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (int i : ints) Prefs::SetInt("i" + std::to_string(i), i);
    for (std::size_t n = 0; n < std::size(floats); ++n) Prefs::SetFloat("f" + std::to_string(n), floats[n]);
    // NaN is kept out of the array because it never equals itself, so the EXPECT_EQ in the loop
    // would fail on it.
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    CheckNowAndAfterReopen([&] {
        for (int i : ints) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i)), i);
        for (std::size_t n = 0; n < std::size(floats); ++n) {
            // The default 99 is not among the stored floats, so a lost key cannot pass as a stored
            // value.
            const float got = Prefs::GetFloat("f" + std::to_string(n), 99.0f);
            EXPECT_EQ(got, floats[n]);
            // -0.0f equals 0.0f, so only the sign bit shows whether the minus survived.
            EXPECT_EQ(std::signbit(got), std::signbit(floats[n]));
        }
        EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
        // SQLite stores a NaN bound as a REAL as NULL, so the kind is checked as well as the
        // value.
        EXPECT_EQ(Prefs::Backend().KindOf("nan"), PrefsKind::Float);
    });
}

TEST_P(PrefsSemantics, DeleteKeyAndDeleteAll) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetInt("c", 3);
    Prefs::DeleteKey("b");
    // Deleting a key that was never set must leave the others alone.
    Prefs::DeleteKey("never set");
    CheckNowAndAfterReopen([] {
        EXPECT_EQ(Prefs::Backend().Keys(), (std::vector<std::string>{"a", "c"}));
        EXPECT_FALSE(Prefs::HasKey("b"));
    });
    Prefs::DeleteAll();
    // A write after DeleteAll shows that the store still works and that only the new key remains.
    Prefs::SetInt("after", 4);
    CheckNowAndAfterReopen([] { EXPECT_EQ(Prefs::Backend().Keys(), (std::vector<std::string>{"after"})); });
}

TEST_P(PrefsSemantics, DumpListsEveryKeySortedWithItsStoredValue) {
    Prefs::SetString("UserData", R"({"gold":1})");
    Prefs::SetInt("Roulatte", 1);
    Prefs::SetBool("SoundBG", false);
    Prefs::SetFloat("Volume", 0.5f);
    Prefs::SetString("Device", "abc");
    Prefs::Save();
    // The bool appears as 0, and the JSON text stays an escaped string instead of becoming a
    // nested object. 0.5 has an exact binary form, so it prints without extra digits.
    CheckNowAndAfterReopen([] {
        EXPECT_EQ(Prefs::Dump().dump(),
                  R"({"Device":"abc","Roulatte":1,"SoundBG":0,"UserData":"{\"gold\":1}","Volume":0.5})");
    });
}

// The lambda supplies readable test name endings; gtest allows only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Backends, PrefsSemantics, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "Sqlite"; });

TEST(PrefsBackendSlot, DefaultsToMemoryAndResetsWithNull) {
    Prefs::SetBackend(nullptr);
    EXPECT_NE(dynamic_cast<MemoryPrefs*>(&Prefs::Backend()), nullptr);
    Prefs::SetInt("x", 1);
    // Setting null again must give a new empty store, not the one that holds "x".
    Prefs::SetBackend(nullptr);
    EXPECT_FALSE(Prefs::HasKey("x"));
}

}  // namespace
}  // namespace engine
