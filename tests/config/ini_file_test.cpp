// The private-profile editing rules: what a write changes and what it keeps.
#include "host/config/ini_file.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using gzhost::IniText;

// One Set call: the section, key and value to write.
struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// A name that becomes the test's name, the text before, the writes applied in order, and the exact
// text expected after them.
struct EditCase {
    const char* name;
    const char* before;
    std::vector<Write> writes;
    const char* after;
};

// Each case checks one editing rule: line endings, a byte order mark, comments and name spelling
// are kept, only the first of duplicate keys changes, and a missing section is appended after a
// blank line, keeping the file's lack of a final line break.
const EditCase kEditCases[] = {
    {"NewFileGetsSectionsInWriteOrder", "",
     {{"Config", "Unit", "0"}, {"Cell", "ForceFullScaleNominal", "100"}, {"Cell", "NominalUnit", "1"}},
     "[Config]\nUnit=0\n\n[Cell]\nForceFullScaleNominal=100\nNominalUnit=1\n"},
    {"KeyUpdatedInPlaceCommentsAndOthersKept",
     "; calibration of cell 17\n[Cell]\nFullScaleMvPerVolt = 1.5 ; old\nOther=x\n\n[Extra]\nA=1\n",
     {{"Cell", "FullScaleMvPerVolt", "2.5"}},
     "; calibration of cell 17\n[Cell]\nFullScaleMvPerVolt=2.5\nOther=x\n\n[Extra]\nA=1\n"},
    {"NamesCompareWithoutCaseAndKeepTheirSpelling", "[cell]\nfullscalemvpervolt=1\n",
     {{"Cell", "FullScaleMvPerVolt", "3"}}, "[cell]\nfullscalemvpervolt=3\n"},
    {"MissingKeyGoesAfterTheSectionsLastLine", "[Config]\nUnit=2\n\n[Cell]\nA=1\n",
     {{"Config", "Extra", "7"}}, "[Config]\nUnit=2\nExtra=7\n\n[Cell]\nA=1\n"},
    {"MissingSectionAppendedAfterABlankLine", "[Other]\nA=1", {{"Cell", "B", "2"}},
     "[Other]\nA=1\n\n[Cell]\nB=2"},
    {"CrLfFileStaysCrLf", "[Config]\r\nUnit=1\r\n", {{"Config", "Unit", "4"}, {"Cell", "X", "5"}},
     "[Config]\r\nUnit=4\r\n\r\n[Cell]\r\nX=5\r\n"},
    {"CommentedKeyIsNotTheKey", "[Config]\n;Unit=9\n", {{"Config", "Unit", "3"}},
     "[Config]\n;Unit=9\nUnit=3\n"},
    {"OnlyTheFirstOfTwoEqualKeysChanges", "[Config]\nUnit=1\nUnit=2\n", {{"Config", "Unit", "5"}},
     "[Config]\nUnit=5\nUnit=2\n"},
    {"ByteOrderMarkKept", "\xEF\xBB\xBF[Config]\nUnit=1\n", {{"Config", "Unit", "0"}},
     "\xEF\xBB\xBF[Config]\nUnit=0\n"},
};

class IniEdit : public ::testing::TestWithParam<EditCase> {};

// Apart from the whole text matching, each written key must also read back through Get, so writing
// and reading agree on which line is the key.
TEST_P(IniEdit, ChangesOnlyTheWrittenKeys) {
    const EditCase& c = GetParam();
    IniText ini(c.before);
    for (const Write& w : c.writes) ini.Set(w.section, w.key, w.value);
    EXPECT_EQ(ini.Text(), c.after);
    // Each written value reads back.
    for (const Write& w : c.writes) EXPECT_EQ(ini.Get(w.section, w.key), std::string(w.value)) << w.key;
}

// Test names must be letters, digits and underscores only, which is why the case names are written
// as single words.
INSTANTIATE_TEST_SUITE_P(Cases, IniEdit, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys and values are trimmed, quotes are stripped, an empty value reads as "" rather than absent,
// and a key before any section or in a second section of the same name is not found.
TEST(IniRead, FindsValuesByTheReadersRules) {
    const IniText ini(
        "Top=0\n[Config]\n  Unit =  3  \nQuoted=\"a b\"\n;Hidden=1\nEmpty=\n[Cell]\nUnit=9\n[config]\nLate=1\n");
    const std::pair<std::pair<const char*, const char*>, std::optional<std::string>> cases[] = {
        {{"Config", "Unit"}, "3"},    {{"CONFIG", "unit"}, "3"},     {{"Cell", "Unit"}, "9"},
        {{"Config", "Quoted"}, "a b"}, {{"Config", "Hidden"}, std::nullopt}, {{"Config", "Empty"}, ""},
        {{"Config", "Top"}, std::nullopt}, {{"Config", "Late"}, std::nullopt}, {{"Missing", "Unit"}, std::nullopt},
    };
    for (const auto& [where, expected] : cases) {
        EXPECT_EQ(ini.Get(where.first, where.second), expected) << where.first << "/" << where.second;
    }
}

// As with scanf, leading blanks, a sign and trailing letters are accepted ("42abc" gives 42), but
// no digits, overflow, nan, inf or a value beyond float range gives no value.
TEST(ProfileNumbers, ParseAsTheProfileAndScanfReadersDo) {
    const std::pair<const char*, std::optional<long long>> ints[] = {
        {"5", 5}, {" -12", -12}, {"+7", 7}, {"42abc", 42}, {"abc", std::nullopt}, {"", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, value] : ints) EXPECT_EQ(gzhost::ParseProfileInt(text), value) << text;

    const std::pair<const char*, std::optional<float>> floats[] = {
        {"2.5", 2.5f}, {" 1.98176", 1.98176f}, {"-0.25", -0.25f}, {"+3", 3.0f}, {"1e-3", 1e-3f},
        {"0.00", 0.0f}, {"100.0mV", 100.0f}, {".5", 0.5f}, {"abc", std::nullopt}, {"", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e99", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& [text, value] : floats) EXPECT_EQ(gzhost::ParseProfileFloat(text), value) << text;
}

TEST(ProfileNumbers, FloatsAreWrittenShortAndReadBackExactly) {
    const std::pair<float, const char*> cases[] = {
        {2.5f, "2.5"}, {0.0f, "0"}, {100.0f, "100"}, {1.98176f, "1.98176"}, {-0.125f, "-0.125"},
        {1234567.0f, "1234567"}, {1.2345678f, "1.2345678"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(gzhost::FormatProfileFloat(value), text);
        EXPECT_EQ(gzhost::ParseProfileFloat(gzhost::FormatProfileFloat(value)), value);
    }
    EXPECT_EQ(gzhost::FormatGeneral(1.98176f), "1.98176");
    EXPECT_EQ(gzhost::FormatGeneral(1.2345678), "1.23457");
    EXPECT_EQ(gzhost::FormatGeneral(0.0), "0");
}

}  // namespace
