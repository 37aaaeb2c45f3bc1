// The fonts of the committed menu-text file against the screen layouts that
// use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "assets/asset_files.h"

namespace gzassets {
namespace {

const ParsedFont& Font(uint16_t id) {
    const ParsedFont* f = CommittedMenuTextFile().Font(id);
    if (f == nullptr) throw std::runtime_error("font " + std::to_string(id) + " missing");
    return *f;
}

int Ink(const ParsedGlyph& g) { return std::accumulate(g.levels.begin(), g.levels.end(), 0); }

TEST(Fonts, FontsZeroToThreeComeInOrder) {
    std::vector<uint16_t> ids;
    for (const ParsedFont& f : CommittedMenuTextFile().fonts) ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{0, 1, 2, 3}));
}

TEST(Fonts, FieldCharactersShareOneAdvance) {
    // Fields redraw only the characters that changed, at the advance of the
    // characters before them: every character that can stand in a number's
    // place must be as wide as every other.
    const std::u16string field = u"0123456789 \x01\x0A\x1E\x1F";
    for (uint16_t id : {0, 1, 2, 3}) {
        const ParsedFont& font = Font(id);
        const int advance = font.Advance(u'0');
        ASSERT_GT(advance, 0) << "font " << id;
        for (char16_t c : field) EXPECT_EQ(font.Advance(c), advance) << "font " << id << " code " << int(c);
    }
}

TEST(Fonts, SizesFitTheLayouts) {
    const int h0 = Font(0).height;
    const int h1 = Font(1).height;
    const int h2 = Font(2).height;
    const int h3 = Font(3).height;
    EXPECT_LE(7 + 1 + 7 * h0, 207) << "seven menu lines from y 7 above the soft-key bar";
    EXPECT_LE(h0, 31) << "the stand message box is 31 high";
    EXPECT_LE(h1, 52) << "the unit box is 52 high";
    EXPECT_LE(62 + h1, 121) << "test screen force row above the travel row";
    EXPECT_LE(85 + h2, 165) << "main value above the PK COMP mark";
    EXPECT_LE(h3, 24) << "memory rows are 24 apart";
    EXPECT_LE(213 + h3, 240) << "symbols in a soft-key cell";
    EXPECT_LE(15 + 7 * Font(2).Advance(u'0'), 320) << "seven characters of the main value";
    EXPECT_LE(212 + 7 * Font(3).Advance(u'0'), 320) << "seven characters of a panel value";
    EXPECT_LE(20 + 9 * Font(1).Advance(u'0'), 320) << "nine characters of a COF field";
    EXPECT_LE(50 + 7 * Font(1).Advance(u'0'), 250) << "test screen value before its unit name";
}

TEST(Fonts, SymbolsAreInTheFontsThatDrawThem) {
    const std::pair<uint16_t, std::u16string> uses[] = {
        // the dash of overloads and the minus of the sign slot, in every font
        {0, u"\x0A\x1F"}, {1, u"\x0A\x1F"}, {2, u"\x0A\x1F"}, {3, u"\x0A\x1F"},
        // COF marks in unit boxes and COF fields
        {0, u"\x06\x07"}, {1, u"\x06\x07"},
        // splash logo
        {2, u"\x02\x03\x04\x05\x06\x07\x08"},
        // arrows, leave, return, charge, transmit, statistics, drop, target,
        // clock, stop, start, sigma
        {3, u"\x02\x03\x04\x05\x06\x11\x12\x13\x14\x15\x16\x19\x1A\x1B\x17\x18\u01A9"},
    };
    for (const auto& [font, codes] : uses) {
        for (char16_t c : codes) {
            const auto it = Font(font).glyphs.find(c);
            ASSERT_NE(it, Font(font).glyphs.end()) << "font " << font << " code " << int(c);
            EXPECT_GT(Ink(it->second), 0) << "font " << font << " code " << int(c) << " is blank";
        }
    }
}

TEST(Fonts, FillAndPlusSlotAreBlank) {
    for (uint16_t id : {0, 1, 2, 3}) {
        EXPECT_EQ(Ink(Font(id).glyphs.at(1)), 0) << "font " << id;
        EXPECT_EQ(Ink(Font(id).glyphs.at(30)), 0) << "font " << id;
    }
}

TEST(Fonts, PanelSymbolsFitTheirPlaces) {
    const ParsedFont& f3 = Font(3);
    EXPECT_LE(10 + f3.Advance(6), 29) << "charge mark left of the battery";
    EXPECT_EQ(f3.Advance(27), f3.Advance(u'0')) << "the clock takes a time field's sign place";
    EXPECT_LE(177 + std::max({f3.Advance(18), f3.Advance(19), f3.Advance(20), f3.Advance(21), f3.Advance(22)}), 210)
        << "statistics symbols left of their values";
    for (char16_t c : {u'\x17', u'\x18', u'\x11', u'\x05', u'\x04', u'\u01A9'}) {
        EXPECT_LE(f3.Advance(c), 100) << "soft-key symbol " << int(c);
    }
    EXPECT_LE(Font(2).Advance(2), 320) << "the splash logo";
}

TEST(Fonts, TextCharactersOfTheFourLanguagesAreThere) {
    const std::u16string latin = u"AZaz09ÄÖÜäöüßÉÈÀÇÑÁÍÓÚéèàçñáíóúâêîôûëï¿¡,.%:/+-°";
    for (uint16_t id : {0, 1, 3}) {
        for (char16_t c : latin) {
            EXPECT_GT(Font(id).Advance(c), 0) << "font " << id << " " << ToUtf8(std::u16string(1, c));
        }
    }
}

}  // namespace
}  // namespace gzassets
