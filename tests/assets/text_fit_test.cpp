// Every text of every language, measured in the font the gauge draws it in
// at the place it draws it, stays on the display and clear of what stands
// beside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/asset_files.h"
#include "assets/menu_shape.h"

namespace gzassets {
namespace {

constexpr uint16_t kEnglish = 1149;
constexpr uint16_t kLanguages[] = {1149, 1150, 1151, 1153};
constexpr int kDisplayWidth = 320;
// Values at the right of a menu line end 5 pixels before the edge; a label
// keeps a small gap from them.
constexpr int kValueRight = kDisplayWidth - 5;
constexpr int kGap = 6;

// Value types of the menu rows.
enum ValueType : uint32_t {
    kHertz = 0, kForce = 3, kNameText = 5, kChoice = 6, kSpeed = 7, kDistance = 8, kSeconds = 9,
    kMemoryCount = 10, kPercent = 11, kMass = 13, kFactorText = 15, kStaticCof = 16, kKineticCof = 17,
};

const ParsedFont& Font(uint16_t id) {
    const ParsedFont* f = CommittedMenuTextFile().Font(id);
    if (f == nullptr) throw std::runtime_error("font " + std::to_string(id) + " missing");
    return *f;
}

int Width(const std::u16string& text, uint16_t font = 0) { return Font(font).Width(text); }

const MenuShapeRow* FindRow(uint32_t id) {
    for (const MenuShapeRow& row : kMenuShape) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// The widest text the value at the right of a line can take.
int WidestValue(uint16_t language, uint32_t valueSource) {
    const MenuShapeRow* source = FindRow(valueSource);
    if (source == nullptr) return Width(u"ERR");
    // Seven characters of a formatted number: the sign slot, then digits,
    // blanks and fill glyphs, all of one advance.
    const std::u16string number7 = std::u16string(1, char16_t{31}) + u"999999";
    switch (source->valueType) {
        case kChoice: {
            int widest = 0;
            for (const MenuShapeRow& row : kMenuShape) {
                if (row.parent == valueSource) {
                    widest = std::max(widest, Width(CommittedMenuTextFile().Text(language, static_cast<uint16_t>(row.id))));
                }
            }
            return widest;
        }
        case kHertz: return Width(u"1000");
        case kForce: case kMass: case kSpeed: case kDistance: case kStaticCof: case kKineticCof:
            return Width(number7);
        case kSeconds: return Width(u"9999.9");
        case kMemoryCount: return Width(u"99");
        case kPercent: return Width(u"100");
        case kNameText: return Width(u"WWW");
        case kFactorText: return Width(u"+999999");
        default: return Width(u"ERR");
    }
}

std::string Describe(uint16_t language, uint32_t tag, const std::u16string& text) {
    return "language " + std::to_string(language) + " tag " + std::to_string(tag) + " \"" + ToUtf8(text) + "\"";
}

TEST(TextFit, EveryCharacterOfEveryTextIsInTheMenuFont) {
    // One missing glyph makes the gauge measure the whole text as 0 wide.
    for (const auto& [language, texts] : CommittedMenuTextFile().texts) {
        for (const auto& [tag, text] : texts) EXPECT_GE(Width(text), 0) << Describe(language, tag, text);
    }
}

TEST(TextFit, MenuLinesFitBesideTheirValues) {
    for (uint16_t language : kLanguages) {
        for (const MenuShapeRow& row : kMenuShape) {
            const std::u16string text = CommittedMenuTextFile().Text(language, static_cast<uint16_t>(row.id));
            const int left = static_cast<int>(row.depth) * 10 + 5;
            int right = kValueRight;
            if (row.valueSource != 0) right -= WidestValue(language, row.valueSource) + kGap;
            EXPECT_LE(left + Width(text), right)
                << Describe(language, row.id, text) << " at depth " << row.depth << " is " << Width(text) << " wide";
        }
    }
}

TEST(TextFit, MessagesFitTheirScreens) {
    const int serial = Width(u"1234.5678.9ABC");
    struct Place {
        uint16_t tag;
        int left;   // where the text starts
        int right;  // what must stay free behind it
    };
    const Place places[] = {
        {1178, 60, kValueRight},                // access code prompt
        {1179, 60, kValueRight},                // lock notice
        {1189, 10, kValueRight - 10 - serial},  // serial number follows 10 pixels behind
        {1190, 10, 160 - kGap},                 // firmware version at x 160
        {1192, 10, 160 - kGap},                 // overload count at x 160
        {1227, 10, 106 - kGap},                 // Bluetooth address at x 106
        {1228, 10, kValueRight},
        {1223, 14, 306},                        // centred in the red box 10..310
    };
    for (uint16_t language : kLanguages) {
        for (const Place& p : places) {
            const std::u16string text = CommittedMenuTextFile().Text(language, p.tag);
            EXPECT_LE(p.left + Width(text), p.right) << Describe(language, p.tag, text);
        }
    }
}

TEST(TextFit, UnitNamesFitTheUnitBoxSoftKeyAndTestScreen) {
    for (uint16_t tag : {1003, 1004, 1005, 1006, 1007, 1010, 1011}) {
        const std::u16string name = CommittedMenuTextFile().Text(kEnglish, tag);
        EXPECT_LE(Width(name, 1), 120) << "unit box, " << ToUtf8(name);
        EXPECT_LE(Width(name, 0), 100) << "soft key cell, " << ToUtf8(name);
        EXPECT_LE(250 + Width(name, 0), kDisplayWidth) << "test screen, " << ToUtf8(name);
    }
}

TEST(TextFit, TextsTheFirmwareWritesItselfHaveTheirGlyphs) {
    const std::pair<uint16_t, std::u16string> texts[] = {
        {0, u"*****"}, {0, u"ERR"}, {0, u"err"}, {0, u"X"}, {0, u"BATv = 5.00"}, {0, u"BATi = 0.20"},
        {0, u"BAT% = 98.00"}, {0, u"2500 N | 500 lb"}, {0, u"Hz"}, {0, u"sec"}, {0, u"%"}, {0, u"mm/Min"},
        {0, u"in/Min"}, {0, u"cFs"}, {0, u"cFk"}, {0, u"L-->"}, {0, u"Lt->Dt->Cs->Ck->"}, {0, u"112233AABBCC"},
        {0, u"01.02.08"}, {1, u"GZA Series"}, {1, u"GZB Series"}, {1, u"L"}, {1, u"D"}, {1, u"USR"},
        {3, u"L-->Lt->Dt->Cs->Ck->"}, {3, std::u16string{2, u' ', u'/', u' ', 3}},
    };
    for (const auto& [font, text] : texts) EXPECT_GT(Width(text, font), 0) << "font " << font << " " << ToUtf8(text);
}

}  // namespace
}  // namespace gzassets
