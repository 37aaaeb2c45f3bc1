/*
 * Checks how menu texts are chosen, copied and loaded. Each test serves an image built by
 * MenuTextImageBuilder through the fixture's host, sets the language in g_runtime and calls
 * InitMenuText. InitMenuText reads the file at most once and then fills the rows, after which
 * GetMenuTagDesc, RowText, GetTextIn and GetTagText are compared with the expected strings. A
 * row's text falls back from the chosen language to English and then to five stars, while an
 * unlisted language takes the file's first language. The damage cases alter one field of a sound
 * image, located through an ImageMap, and expect CheckMenuTextImage and LoadMenuTextImage to
 * refuse it while the earlier image stays loaded.
 */
#include <string>
#include <utility>
#include <vector>

#include "firmware/display/text.h"
#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "menu/menu_text_fixture.h"

namespace gztest {
namespace {

// The message the host is shown on each InitMenuText that finds no usable file.
const std::string kNotFound = "VNGZM: Binary file not found!";

struct LanguageCase {
    int32_t language;
    std::u16string mode;      // row 1012
    std::u16string units;     // row 1001
    std::u16string realtime;  // row 1013
    std::u16string on;        // rows 1107 (four copies)
    friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << "language " << c.language; }
};

// Every case in both layouts: records at even and at odd positions.
class RowTextByLanguage : public MenuTextTest,
                          public testing::WithParamInterface<std::tuple<LanguageCase, bool>> {};

// No language has 1003, so it reads as five stars and its row offset stays 0. Every copy of the
// duplicated id 1107 must get the same text, and a good file must not show any message.
TEST_P(RowTextByLanguage, ChosenLanguageElseEnglishElseStars) {
    const auto& [c, odd] = GetParam();
    ServeSample(ImageLayout{odd});
    g_runtime.settings.language = c.language;
    InitMenuText();
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), c.mode);
    EXPECT_EQ(Str(GetMenuTagDesc(1001)), c.units);
    EXPECT_EQ(Str(GetMenuTagDesc(1013)), c.realtime);
    EXPECT_EQ(Str(GetMenuTagDesc(1003)), u"*****");
    EXPECT_EQ(g_menu.text.textOffset[FindRow(1003)], 0u);
    for (int32_t row = 0; row < kMenuRowCount; ++row) {
        if (MenuTable[row].id == 1107) {
            EXPECT_EQ(Str(RowText(row)), c.on);
        }
    }
    EXPECT_TRUE(files->messages.empty());
}

// German takes English UNITS and REALTIME where it lacks them, and Spanish and French lack
// REALTIME. Languages 1152 and 0 are absent from the file.
INSTANTIATE_TEST_SUITE_P(
    MenuText, RowTextByLanguage,
    testing::Combine(
        testing::Values(LanguageCase{1149, u"MODE", u"UNITS", u"REALTIME", u"ON"},
                        LanguageCase{1150, u"MODUS", u"UNITS", u"ECHTZEIT", u"EIN"},
                        LanguageCase{1151, u"MODO", u"UNIDADES", u"REALTIME", u"SI"},
                        LanguageCase{1153, u"MODE", u"UNIT\u00C9S", u"REALTIME", u"OUI"},
                        // Not in the file: the file's first language, English here.
                        LanguageCase{1152, u"MODE", u"UNITS", u"REALTIME", u"ON"},
                        LanguageCase{0, u"MODE", u"UNITS", u"REALTIME", u"ON"}),
        testing::Bool()));

// With German first, an unlisted language takes the German texts. A German gap still gets English
// UNITS, so a missing tag falls back to English rather than to the first language.
TEST_F(MenuTextTest, UnlistedLanguageUsesTheFilesFirstLanguageOverEnglish) {
    auto languages = SampleLanguages();
    std::swap(languages[0], languages[1]);  // German first
    Serve(MenuTextImageBuilder().Build(languages, SampleFonts()));
    g_runtime.settings.language = 1152;
    InitMenuText();
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"MODUS");
    EXPECT_EQ(Str(GetMenuTagDesc(1001)), u"UNITS");
}

// A read count of 1 shows that the second InitMenuText reuses the loaded file and only refills the
// rows.
TEST_F(MenuTextTest, ChangingLanguageRefillsEveryRow) {
    ServeSample();
    g_runtime.settings.language = 1151;
    InitMenuText();
    ASSERT_EQ(Str(GetMenuTagDesc(1001)), u"UNIDADES");
    g_runtime.settings.language = 1150;
    InitMenuText();
    // German lacks UNITS: it must fall back to English, not keep Spanish.
    EXPECT_EQ(Str(GetMenuTagDesc(1001)), u"UNITS");
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"MODUS");
    EXPECT_EQ(files->reads, 1);
}

// Stars come for GetText(0), for an id no row has, and for a message tag that has text but no row.
TEST_F(MenuTextTest, NoTextReadsAsStars) {
    ServeSample();
    InitMenuText();
    EXPECT_EQ(Str(GetText(0)), u"*****");
    EXPECT_EQ(Str(GetMenuTagDesc(1047)), u"*****");  // no row has it
    EXPECT_EQ(Str(GetMenuTagDesc(1189)), u"*****");  // a message tag, not a row
}

TEST_F(MenuTextTest, MessageTagsAndLanguagesInPlace) {
    ServeSample(ImageLayout{true});
    g_runtime.settings.language = 1150;
    InitMenuText();
    // GetTextIn points into the loaded file itself. An unknown language falls to the first
    // language, but a tag that a known language lacks gives nullptr, with no English fallback.
    const char16_t* german = GetTextIn(1012, 1150);
    EXPECT_EQ(Str(german), u"MODUS");
    EXPECT_EQ(Str(GetTextIn(1012, 1155)), u"MODE");  // unknown: first language
    EXPECT_EQ(GetTextIn(1189, 1150), nullptr);
    EXPECT_EQ(GetTextIn(1003, 1149), nullptr);
    EXPECT_EQ(Str(GetTextIn(1004, 1149)), u"N");
    // German has no 1189: the helper falls back to English, then to stars.
    EXPECT_EQ(Str(GetTagText(1189)), u"About this gauge");
    // GetTagText follows the current language, German here.
    EXPECT_EQ(Str(GetTagText(1107)), u"EIN");
    EXPECT_EQ(Str(GetTagText(1003)), u"*****");
    // In-place texts are not overwritten by the copying lookups.
    GetMenuTagDesc(1013);
    RowText(FindRow(1001));
    EXPECT_EQ(Str(german), u"MODUS");
}

// Before InitMenuText nothing is loaded: the lookups return nullptr or 0, the text helpers return
// stars and font 0 has height 0.
TEST_F(MenuTextTest, LookupsWithoutAFileFindNothing) {
    EXPECT_EQ(FindLanguage(1149), nullptr);
    EXPECT_EQ(FindString(nullptr, 1012), 0u);
    EXPECT_EQ(GetTextIn(1012, 1149), nullptr);
    EXPECT_EQ(Str(GetTagText(1012)), u"*****");
    EXPECT_EQ(Str(GetText(50)), u"*****");
    EXPECT_EQ(FontHeight(0), 0);
}

// The length of the source text and how many characters the copying lookup keeps of it.
struct LengthCase {
    size_t length;
    size_t kept;
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.length << " characters"; }
};

class TextLength : public MenuTextTest, public testing::WithParamInterface<LengthCase> {};

// The text cycles from A to Z for the given length. The copy is cut at 45 characters, while
// GetTextIn returns the full string.
TEST_P(TextLength, CopiesAreCutAt45InPlaceTextsAreWhole) {
    std::u16string text;
    for (size_t i = 0; i < GetParam().length; ++i) text += static_cast<char16_t>(u'A' + i % 26);
    Serve(MenuTextImageBuilder().Build({{1149, {{1012, text}, {1001, u"UNITS"}}}}, SampleFonts()));
    InitMenuText();
    const char16_t* copied = GetMenuTagDesc(1012);
    EXPECT_EQ(Str(copied), text.substr(0, GetParam().kept));
    EXPECT_EQ(Str(GetTextIn(1012, 1149)), text);
    // The next copy replaces the buffer whole, with its own ending 0.
    EXPECT_EQ(Str(GetMenuTagDesc(1001)), u"UNITS");
}

// Lengths 44 and 45 are kept whole, 46 and 300 are cut to 45, and an empty text stays empty.
INSTANTIATE_TEST_SUITE_P(MenuText, TextLength,
                         testing::Values(LengthCase{0, 0}, LengthCase{1, 1}, LengthCase{44, 44},
                                         LengthCase{45, 45}, LengthCase{46, 45}, LengthCase{300, 45}));

// The message repeats on every attempt while no file is served. Once a file appears, the next
// InitMenuText loads it without a message. It gives German, because the language is still 1150,
// and font 0 gets its height of 5.
TEST_F(MenuTextTest, MissingFileShowsTheMessageOnEveryAttempt) {
    InitMenuText();
    EXPECT_EQ(files->messages, std::vector<std::string>{kNotFound});
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"*****");
    EXPECT_EQ(FontHeight(0), 0);

    g_runtime.settings.language = 1150;
    InitMenuText();
    EXPECT_EQ(files->messages, (std::vector<std::string>{kNotFound, kNotFound}));

    ServeSample();
    InitMenuText();
    EXPECT_EQ(files->messages.size(), 2u);
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"MODUS");
    EXPECT_EQ(FontHeight(0), 5);
}

// The second InitMenuText neither reads the new file nor changes any text.
TEST_F(MenuTextTest, LoadedFileIsKeptAndNotReadAgain) {
    ServeSample();
    InitMenuText();
    Serve(MenuTextImageBuilder().Build({{1149, {{1012, u"OTHER"}}}}, SampleFonts()));
    InitMenuText();
    EXPECT_EQ(files->reads, 1);
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"MODE");
}

// Dropping the last byte cuts into glyph pixels, as the logged reason shows. The whole file is
// then refused: the not-found message appears, the log names the reason and nothing stays loaded.
TEST_F(MenuTextTest, DamagedFileCountsAsMissingAndSaysWhy) {
    auto bytes = MenuTextImageBuilder().Build(SampleLanguages(), SampleFonts());
    bytes.resize(bytes.size() - 1);
    Serve(bytes);
    InitMenuText();
    EXPECT_EQ(files->messages, std::vector<std::string>{kNotFound});
    EXPECT_NE(files->log.find("vngzmv1.bin: a glyph's pixels run past the end; the file is not used"),
              std::string::npos)
        << files->log;
    EXPECT_FALSE(MenuTextLoaded());
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"*****");
    EXPECT_EQ(FontHeight(0), 0);
}

// A file of 100 bytes of 0xFF is refused, yet after Run(50) the screen state is kScreenMain and
// the message has been shown exactly once.
TEST_F(MenuTextTest, GaugePowersOnWithADamagedFile) {
    Serve(std::vector<uint8_t>(100, 0xFF));
    Run(50);
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_EQ(files->messages, std::vector<std::string>{kNotFound});
}

TEST_F(MenuTextTest, PowerOnGivesRowsTheirTexts) {
    ServeSample();
    Run(50);
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"MODE");
    EXPECT_TRUE(files->messages.empty());
}

// A language may list a tag more than once and in any order: every row
// with that id gets the tag's first string, the rows the language lacks
// keep the English text, and an id no language has stays without text.
TEST_F(MenuTextTest, RowsTakeTheFirstStringOfTheirTagWhateverTheOrder) {
    Serve(MenuTextImageBuilder().Build(
        {{1149, {{1107, u"ON"}, {1012, u"MODE"}, {1001, u"UNITS"}}},
         {1150, {{1013, u"ECHTZEIT"}, {1107, u"EIN"}, {1012, u"MODUS"}, {1107, u"AN"}, {1012, u"BETRIEB"}}}},
        SampleFonts()));
    g_runtime.settings.language = 1150;
    InitMenuText();
    // German lists 1107 and 1012 twice, and EIN and MODUS win over AN and BETRIEB. Only English
    // has 1001, and neither language has 1003.
    const std::vector<std::pair<uint32_t, std::u16string>> expected = {
        {1107, u"EIN"}, {1012, u"MODUS"}, {1013, u"ECHTZEIT"}, {1001, u"UNITS"}, {1003, u"*****"}};
    for (const auto& [id, text] : expected) {
        int32_t rows = 0;
        for (int32_t row = 0; row < kMenuRowCount; ++row) {
            if (MenuTable[row].id != id) continue;
            ++rows;
            EXPECT_EQ(Str(RowText(row)), text) << "row " << row << ", id " << id;
        }
        // Fails if an id has no row at all, which would otherwise let the text checks pass with
        // nothing checked.
        EXPECT_GT(rows, 0) << "id " << id;
    }
}

// Each case damages one field of a sound image; the loader must refuse it
// and keep what it had.
struct Damage {
    const char* name;
    // apply receives the map filled in while the sound image was built, which holds the section
    // and record offsets to damage.
    void (*apply)(std::vector<uint8_t>& bytes, const ImageMap& map);
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

// Writes v little-endian starting at at; the caller must keep at + 1 inside b.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Writes the four bytes of v little-endian from at onward; at + 3 must be inside b.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The string and font cases write four-byte section positions at 30 and at 42, so a 45-byte file
// ends inside the field at 42.
const Damage kDamages[] = {
    {"header cut", [](auto& b, const auto&) { b.resize(45); }},
    {"empty", [](auto& b, const auto&) { b.clear(); }},
    {"string section at the end", [](auto& b, const auto&) { Put32(b, 30, static_cast<uint32_t>(b.size())); }},
    {"string section wraps", [](auto& b, const auto&) { Put32(b, 30, 0xFFFFFFF0u); }},
    {"string count too large", [](auto& b, const auto& m) { Put16(b, m.stringSection + 2, 0xFFFF); }},
    {"string index outside", [](auto& b, const auto& m) { Put32(b, m.stringSection + 4, 0x7FFFFFFFu); }},
    {"string record outside",
     [](auto& b, const auto& m) {
         const size_t index = m.stringSection + 8 * 5;  // four languages and the end entry
         Put32(b, index + 2, 0xFFFFFFFFu);
     }},
    {"string longer than the file", [](auto& b, const auto& m) { Put16(b, m.stringRecords.back() + 2, 0xFFFF); }},
    {"string without its ending 0",
     [](auto& b, const auto& m) {
         // A record holds its length at +2 and its characters from +4, two bytes each. This
         // overwrites the ending 0 that follows the first string's characters.
         const size_t record = m.stringRecords.front();
         const uint16_t length = static_cast<uint16_t>(b[record + 2] | b[record + 3] << 8);
         Put16(b, record + 4 + 2 * length, u'X');
     }},
    {"font section outside", [](auto& b, const auto&) { Put32(b, 42, static_cast<uint32_t>(b.size()) - 2); }},
    {"font section wraps", [](auto& b, const auto&) { Put32(b, 42, 0xFFFFFFFFu); }},
    {"glyph count too large", [](auto& b, const auto& m) { Put16(b, m.fontSection + 4, 0xFFFF); }},
    {"glyph index outside", [](auto& b, const auto& m) { Put32(b, m.fontSection + 6, 0xFFFFFFF0u); }},
    {"glyph record outside",
     [](auto& b, const auto& m) { Put32(b, m.fontSection + 20 + 2, static_cast<uint32_t>(b.size())); }},
    {"glyph wider than the file", [](auto& b, const auto& m) { Put16(b, m.glyphRecords.back() + 2, 0xFFFF); }},
    {"font taller than the file", [](auto& b, const auto& m) { Put16(b, m.fontSection + 2, 0xFFFF); }},
};

class DamagedImage : public FirmwareTest, public testing::WithParamInterface<Damage> {};

// Loads the sound image first. The damaged copy must then be refused by both the checker and the
// loader, while the first file's size and a German text survive.
TEST_P(DamagedImage, IsRefusedAndTheLoadedFileStays) {
    ImageMap map;
    const auto sound = MenuTextImageBuilder().Build(SampleLanguages(), SampleFonts(), {}, &map);
    ASSERT_EQ(CheckMenuTextImage(sound.data(), sound.size()), nullptr);
    ASSERT_TRUE(LoadMenuTextImage(sound.data(), sound.size()));
    auto bytes = sound;
    GetParam().apply(bytes, map);
    EXPECT_NE(CheckMenuTextImage(bytes.data(), bytes.size()), nullptr);
    EXPECT_FALSE(LoadMenuTextImage(bytes.data(), bytes.size()));
    EXPECT_EQ(MenuTextSize(), sound.size());
    EXPECT_EQ(Str(GetTextIn(1012, 1150)), u"MODUS");
}

INSTANTIATE_TEST_SUITE_P(MenuText, DamagedImage, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             std::string name;
                             // Test names may only contain letters and digits, so every other
                             // character becomes an underscore.
                             for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                             return name;
                         });

// An image with no languages and no fonts still loads: the lookups find nothing, texts read as
// stars, and DrawText of one character returns 1.
TEST_F(MenuTextTest, FileWithoutLanguagesOrFontsLoadsEmpty) {
    Serve(MenuTextImageBuilder().Build({}, {}));
    InitMenuText();
    EXPECT_TRUE(files->messages.empty());
    EXPECT_TRUE(MenuTextLoaded());
    EXPECT_EQ(FindLanguage(1149), nullptr);
    EXPECT_EQ(Str(GetMenuTagDesc(1012)), u"*****");
    EXPECT_EQ(FindFont(0), nullptr);
    EXPECT_EQ(DrawText(u"A", 0, 0, 0, 1), 1);
}

}  // namespace
}  // namespace gztest
