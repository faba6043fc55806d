// The CSV-to-record loader: header matching, quoting, line numbers in errors, and rows that
// fail to convert being skipped while the rest loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CsvLoader.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// The defaults differ from what a blank cell converts to, which is 0 for a number. A test can
// therefore tell a field that was never filled from one filled with a blank.
struct Row {
    int Id = -1;
    float Speed = -1;
    std::string Label = "unset";

    // Ties header names to members. The names here are the plain form, which header cells match
    // after case and blanks are ignored.
    static void Columns(CsvColumns<Row>& c) {
        c.Column("Id", &Row::Id).Column("Speed", &Row::Speed).Column("Label", &Row::Label);
    }
};

// "T" stands as the table name, and the error texts expected below begin with it.
std::vector<Row> Parse(const std::string& text) { return CsvLoader::Parse<Row>("T", text); }

}  // namespace

TEST(SpecCsvLoader, HeaderCellsMatchIgnoringCaseAndBlanksAndSkipHashAndUnknownColumns) {
    LogCapture log;
    // Blanks are dropped inside a header cell as well as around it, so "  l a BEL " matches Label.
    // The columns are out of order, so each value has to be placed by its header: 2.5 in the
    // fourth cell goes to Speed.
    auto rows = Parse("#Id,  l a BEL ,Colour,speed\n1,Fox,red,2.5\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Id, -1) << "a column marked with # is not read";
    EXPECT_EQ(rows[0].Label, "Fox");
    EXPECT_FLOAT_EQ(rows[0].Speed, 2.5f);
    // Skipping an unknown or marked column is normal and leaves no message.
    EXPECT_TRUE(log.Entries().empty());
}

TEST(SpecCsvLoader, QuotedValuesAndLineEndings) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> labels;
    };
    // The expected labels also fix the number of rows. In the doubled-quote case the outer quotes
    // disappear and each inner pair becomes one quote, giving say "hi".
    const std::vector<Case> cases = {
        {"comma in quotes", "Id,Label\n1,\"Fox, red\"\n", {"Fox, red"}},
        {"doubled quote", "Id,Label\n1,\"say \"\"hi\"\"\"\n", {"say \"hi\""}},
        {"line break in quotes", "Id,Label\n1,\"two\nlines\"\n2,b\n", {"two\nlines", "b"}},
        {"CRLF and no final newline", "Id,Label\r\n1,a\r\n2,b", {"a", "b"}},
        {"blank lines give no rows", "Id,Label\n\n1,a\n\n\n2,b\n", {"a", "b"}},
        {"byte-order mark before the header", "\xEF\xBB\xBFId,Label\n1,a\n", {"a"}},
        {"UTF-8 text", "Id,Label\n1,펭귄\n", {"펭귄"}},
        {"header only", "Id,Label\n", {}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        // A capture per case, so a message is reported against the case that caused it.
        LogCapture log;
        std::vector<std::string> labels;
        for (const Row& r : Parse(c.text)) labels.push_back(r.Label);
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_TRUE(log.Entries().empty()) << c.name;
    }
}

TEST(SpecCsvLoader, ABadValueNamesTableLineAndColumnAndOnlyItsRowIsSkipped) {
    LogCapture log;
    auto rows = Parse("Id,Speed,Label\n"
                      "1,1,a\n"
                      "2,\"quoted\nover two lines\",b\n"  // a text in a number column, ending on line 4
                      "x3,1,c\n"
                      "4,fast,d\n"
                      "5,0.5,e\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, 1);
    EXPECT_EQ(rows[1].Id, 5);
    // The total is checked along with the three exact texts, so a fourth error of any wording
    // would fail the test.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "T line 4, column Speed: \"quoted\nover two lines\" is not a number; the row is skipped."), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "T line 5, column Id: \"x3\" is not a 32-bit integer; the row is skipped."), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "T line 6, column Speed: \"fast\" is not a number; the row is skipped."), 1);
}

TEST(SpecCsvLoader, NumberConversionIsStrict) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Blanks around a number and a single leading sign are accepted, and an empty text converts to
    // 0. Anything left over after the digits is refused, as is a value one above the 32-bit
    // maximum.
    for (const Case& c : {Case{"42", true, 42}, Case{" -7 ", true, -7}, Case{"+3", true, 3}, Case{"", true, 0},
                          Case{"2147483647", true, 2147483647}, Case{"2147483648", false, 0}, Case{"1.5", false, 0},
                          Case{"12abc", false, 0}, Case{"+-1", false, 0}, Case{"1 2", false, 0}}) {
        // 99 is not among the expected values, so finding it afterwards means the conversion did
        // not write to the variable.
        int v = 99;
        EXPECT_EQ(CsvLoader::ParseInt(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : 99) << "a failed conversion leaves the field alone: " << c.text;
    }
    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    };
    // inf, nan and 0x10 are forms that the C library's strtod accepts, so these cases pin down a
    // narrower format than that function's.
    for (const FloatCase& c : {FloatCase{"2.5", true, 2.5f}, FloatCase{"1e3", true, 1000.0f}, FloatCase{"7", true, 7.0f},
                               FloatCase{"-0.25", true, -0.25f}, FloatCase{"", true, 0.0f}, FloatCase{"1,5", false, 0},
                               FloatCase{"inf", false, 0}, FloatCase{"nan", false, 0}, FloatCase{"0x10", false, 0}}) {
        float v = 99;
        EXPECT_EQ(CsvLoader::ParseFloat(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(v, c.ok ? c.value : 99.0f) << c.text;
    }
}

TEST(SpecCsvLoader, ShortRowsKeepDefaultsAndExtraCellsAreIgnored) {
    // A missing cell is not the same as an empty one: the first row ends after Id, so Speed keeps
    // -1 where an empty cell would have made it 0.
    auto rows = Parse("Id,Speed,Label\n1\n2,3,c,extra,cells\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, 1);
    EXPECT_FLOAT_EQ(rows[0].Speed, -1.0f);
    EXPECT_EQ(rows[0].Label, "unset");
    EXPECT_EQ(rows[1].Label, "c");
}

TEST(SpecCsvLoader, BrokenQuotingIsReportedByLine) {
    {
        LogCapture log;  // a quote opened and never closed swallows the rest of the text
        auto rows = Parse("Id,Label\n1,a\n2,\"never closed\n3,c\n");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Id, 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "T line 3: a quoted value is not closed; the rest of the table is not read."), 1);
    }
    {
        LogCapture log;  // a stray quote spoils only its own row
        auto rows = Parse("Id,Label\n1,a\n2,5\" screen\n3,c\n4,\"ab\"c\n5,e");
        std::vector<int> ids;
        for (const Row& r : rows) ids.push_back(r.Id);
        EXPECT_EQ(ids, (std::vector<int>{1, 3, 5}));
        EXPECT_EQ(log.CountContaining(LogLevel::Error, "T line 3: "), 1);
        EXPECT_EQ(log.CountContaining(LogLevel::Error, "T line 5: "), 1);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    }
}

TEST(SpecCsvLoader, AColumnNamedTwiceIsReadFromItsFirstCell) {
    LogCapture log;
    // Label and label are the same column once case is ignored. The later cell is dropped with a
    // warning rather than overwriting the first.
    auto rows = Parse("Label,Id,label\nfirst,1,second\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Label, "first");
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "T line 1: column Label appears twice"), 1);
}
