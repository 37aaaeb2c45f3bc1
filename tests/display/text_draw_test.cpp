#include <algorithm>
#include <string>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/display/display_surface.h"
#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/menu/menu_text.h"
#include "platform/platform.h"
#include "support/menu_text_image.h"
#include "support/test_host.h"

namespace gztest {
namespace {

struct Rgb565Case {
    uint16_t value;
    uint32_t rgb;
    friend void PrintTo(const Rgb565Case& c, std::ostream* os) { *os << std::hex << c.value; }
};

class Rgb565 : public testing::TestWithParam<Rgb565Case> {};

TEST_P(Rgb565, ConvertsWithFullComponentsMadeWhite) {
    EXPECT_EQ(Rgb565ToRgb(GetParam().value), GetParam().rgb) << std::hex << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Text, Rgb565,
                         testing::Values(Rgb565Case{0xFFFF, 0xFFFFFF}, Rgb565Case{0x0000, 0x000000},
                                         Rgb565Case{0xF800, 0xFF0000}, Rgb565Case{0x07E0, 0x00FF00},
                                         Rgb565Case{0x001F, 0x0000FF}, Rgb565Case{0x8410, 0x808080},
                                         Rgb565Case{0x3B71, 0x386C88}, Rgb565Case{0xEF7D, 0xE8ECE8},
                                         // 240 and 244 stay; 248 and above become 255.
                                         Rgb565Case{0xF79E, 0xF0F0F0}, Rgb565Case{0xF7BE, 0xF0F4F0},
                                         Rgb565Case{0xF7DE, 0xF0FFF0}, Rgb565Case{0x07C0, 0x00FF00}));

double Luminance(uint16_t v) {
    const uint32_t rgb = Rgb565ToRgb(v);
    return 0.299 * (rgb >> 16) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
}

TEST(GlyphPalettesTable, PaperInkAndRampOfEachScheme) {
    // The ink colour (level 15) of each palette, and its paper (level 0).
    const uint16_t paper[kPaletteCount] = {0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xF800};
    const uint16_t ink[kPaletteCount] = {0xFFFF, 0x0000, 0xF800, 0x8410, 0x4208, 0x07E0, 0xD085, 0x3B71, 0x0000};
    for (int p = 0; p < kPaletteCount; ++p) {
        SCOPED_TRACE(testing::Message() << "palette " << p);
        EXPECT_EQ(GlyphPalettes[p][0], paper[p]);
        EXPECT_EQ(GlyphPalettes[p][15], ink[p]);
        // Levels move steadily from paper to ink.
        for (int level = 1; level < kGlyphLevels; ++level) {
            const double step = Luminance(GlyphPalettes[p][level]) - Luminance(GlyphPalettes[p][level - 1]);
            if (p == 0) {
                EXPECT_GT(step, 0.0) << "level " << level;
            } else {
                EXPECT_LT(step, 0.0) << "level " << level;
            }
        }
    }
    EXPECT_EQ(GlyphPalettes[4][9], 0x8C71);
    EXPECT_EQ(GlyphPalettes[7][7], 0xA5D9);
    EXPECT_EQ(GlyphPalettes[6][3], 0xF67A);
}

TEST(GlyphPalettesTable, IndexBeyondTheTableReadsAsPaletteZero) {
    for (uint8_t level = 0; level < kGlyphLevels; ++level) {
        EXPECT_EQ(GlyphColour(9, level), GlyphColour(0, level));
        EXPECT_EQ(GlyphColour(255, level), GlyphColour(0, level));
        EXPECT_EQ(GlyphColour(1, level), Rgb565ToRgb(GlyphPalettes[1][level]));
    }
}

constexpr uint16_t kHeight0 = 5;
constexpr uint16_t kHeight3 = 7;

int WidthOf(char16_t c) {
    switch (c) {
        case u'A': return 3;
        case u'B': return 4;
        case u'C': return 5;  // odd: the last byte of a row has an unused low nibble
        default: return 2 + c % 4;
    }
}

// Font 3 comes first in the file, so the fallback for an unknown id is
// told apart from font 0.
std::vector<ImageFont> Fonts() {
    return {PatternFont(3, kHeight3, u"ABC01", [](char16_t c) { return WidthOf(c) + 1; }),
            PatternFont(0, kHeight0, u"ABCER01-", WidthOf)};
}

const ImageGlyph& GlyphOf(uint16_t fontId, char16_t code) {
    static const std::vector<ImageFont> fonts = Fonts();
    for (const ImageFont& font : fonts) {
        if (font.id != fontId) continue;
        for (const ImageGlyph& g : font.glyphs) {
            if (g.code == code) return g;
        }
    }
    throw std::runtime_error("no such test glyph");
}

class TextDrawing : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        const auto image = MenuTextImageBuilder().Build({{1149, {{1012, u"MODE"}}}}, Fonts());
        ASSERT_TRUE(LoadMenuTextImage(image.data(), image.size()));
        LcdClear(kBlue);
    }

    // Every pixel of the glyph's cell at (x, y) in the palette's colours.
    void ExpectGlyphAt(uint16_t fontId, char16_t code, int x, int y, uint8_t palette) {
        const ImageGlyph& g = GlyphOf(fontId, code);
        const int height = fontId == 3 ? kHeight3 : kHeight0;
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < g.width; ++c) {
                const uint8_t level = g.levels[static_cast<size_t>(r * g.width + c)];
                ASSERT_EQ(LcdGetPixel(x + c, y + r), GlyphColour(palette, level))
                    << "glyph " << static_cast<char>(code) << " row " << r << " column " << c;
            }
        }
    }
    void ExpectUntouched(int x, int y, int width, int height) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                ASSERT_EQ(LcdGetPixel(x + c, y + r), LcdColourRgb(kBlue)) << "at " << x + c << "," << y + r;
            }
        }
    }
};

class GlyphInPalette : public TextDrawing, public testing::WithParamInterface<uint8_t> {};

TEST_P(GlyphInPalette, EveryPixelOfTheCellAndNothingBeyond) {
    const uint8_t palette = GetParam();
    EXPECT_EQ(DrawGlyph(u'C', 10, 20, 0, palette), 5);
    ExpectGlyphAt(0, u'C', 10, 20, palette);
    // The unused nibble ending each row is not drawn, nor anything below.
    ExpectUntouched(15, 20, 1, kHeight0);
    ExpectUntouched(10, 20 + kHeight0, 6, 1);
    ExpectUntouched(9, 19, 7, 1);
}

INSTANTIATE_TEST_SUITE_P(Text, GlyphInPalette, testing::Range<uint8_t>(0, 10));

TEST_F(TextDrawing, FontsAndGlyphsFoundByIdAndCode) {
    EXPECT_EQ(FontHeight(0), kHeight0);
    EXPECT_EQ(FontHeight(3), kHeight3);
    ASSERT_NE(FindFont(0), nullptr);
    EXPECT_EQ(FindFont(0)->fontId, 0);
    // Not in the file: the first font of the list.
    EXPECT_EQ(FindFont(1)->fontId, 3);
    EXPECT_EQ(FontHeight(2), kHeight3);
    EXPECT_EQ(FindGlyph(u'B', 0).width, 4);
    EXPECT_EQ(FindGlyph(u'B', 3).width, 5);
    EXPECT_EQ(FindGlyph(u'B', 1).width, 5);
    EXPECT_EQ(FindGlyph(u'E', 3).pixels, nullptr);
    EXPECT_EQ(DrawGlyph(u'E', 0, 0, 3, 1), 0);
    ExpectUntouched(0, 0, 8, kHeight3);
}

TEST_F(TextDrawing, UnknownFontDrawsInTheFirstFont) {
    EXPECT_EQ(DrawText(u"AB", 30, 40, 1, 2), 2);
    ExpectGlyphAt(3, u'A', 30, 40, 2);
    ExpectGlyphAt(3, u'B', 34, 40, 2);
}

TEST_F(TextDrawing, CharactersFollowEachOtherByTheirWidths) {
    EXPECT_EQ(DrawText(u"ABC01", 7, 3, 0, 1), 5);
    ExpectGlyphAt(0, u'A', 7, 3, 1);
    ExpectGlyphAt(0, u'B', 10, 3, 1);
    ExpectGlyphAt(0, u'C', 14, 3, 1);
    ExpectGlyphAt(0, u'0', 19, 3, 1);
    ExpectGlyphAt(0, u'1', 19 + WidthOf(u'0'), 3, 1);
    EXPECT_EQ(TextWidth(u"ABC01", 0), 3 + 4 + 5 + WidthOf(u'0') + WidthOf(u'1'));
}

TEST_F(TextDrawing, MissingCharacterIsSkippedAndZeroesTheWidth) {
    EXPECT_EQ(DrawText(u"A?B", 50, 60, 0, 1), 3);
    ExpectGlyphAt(0, u'A', 50, 60, 1);
    ExpectGlyphAt(0, u'B', 53, 60, 1);
    ExpectUntouched(57, 60, 3, kHeight0);
    EXPECT_EQ(TextWidth(u"A?B", 0), 0);
    EXPECT_EQ(TextWidth(u"AB", 0), 7);

    // Centred with its width of 0, such a label starts at the centre.
    const int centre = 160;
    DrawText(u"B?", static_cast<int16_t>(centre - TextWidth(u"B?", 0) / 2), 100, 0, 1);
    ExpectGlyphAt(0, u'B', centre, 100, 1);
}

TEST_F(TextDrawing, NullDrawsErrAndEmptyDrawsNothing) {
    EXPECT_EQ(DrawText(nullptr, 5, 5, 0, 4), 3);
    ExpectGlyphAt(0, u'E', 5, 5, 4);
    ExpectGlyphAt(0, u'R', 5 + WidthOf(u'E'), 5, 4);
    ExpectGlyphAt(0, u'R', 5 + WidthOf(u'E') + WidthOf(u'R'), 5, 4);
    EXPECT_EQ(TextWidth(nullptr, 0), 0);

    const uint64_t before = host->PixelWrites();
    EXPECT_EQ(DrawText(u"", 5, 50, 0, 1), 0);
    EXPECT_EQ(TextWidth(u"", 0), 0);
    EXPECT_EQ(host->PixelWrites(), before);
}

TEST_F(TextDrawing, FlippedDisplayRotatesText) {
    g_display.g_lcd_flip = 1;
    DrawText(u"AB", 20, 30, 0, 1);
    const auto shown = host->DisplayPixels();
    const ImageGlyph& a = GlyphOf(0, u'A');
    for (int r = 0; r < kHeight0; ++r) {
        for (int c = 0; c < a.width; ++c) {
            const int px = kLcdWidth - 1 - (20 + c);
            const int py = kLcdHeight - 1 - (30 + r);
            ASSERT_EQ(shown[static_cast<size_t>(py * kLcdWidth + px)],
                      GlyphColour(1, a.levels[static_cast<size_t>(r * a.width + c)]));
        }
    }
}

TEST_F(TextDrawing, TextAtTheEdgesIsClippedNotWrapped) {
    DrawText(u"AB", -2, 236, 0, 1);
    // A's third column and B's first four rows are on the display.
    const ImageGlyph& a = GlyphOf(0, u'A');
    EXPECT_EQ(LcdGetPixel(0, 236), GlyphColour(1, a.levels[2]));

    // A string far longer than 16-bit x can count: glyphs past x = 32767
    // must not wrap round onto the display's left edge.
    LcdClear(kBlue);
    const uint64_t before = host->PixelWrites();
    const std::u16string longText(22000, u'A');
    EXPECT_EQ(DrawText(longText.c_str(), 0, 0, 0, 1), 22000);
    EXPECT_EQ(host->PixelWrites() - before, static_cast<uint64_t>(kLcdWidth) * kHeight0);
    ExpectGlyphAt(0, u'A', 0, 0, 1);
}

// A glyph is drawn a byte (two columns) at a time: at every offset against
// each edge, odd and even widths, upright and flipped, exactly the pixels
// of its cell that lie on the display change, each where the flip puts it,
// and the host is told that area.
TEST_F(TextDrawing, GlyphCutByTheEdgesAtEveryOffset) {
    struct Where {
        int x;
        int y;
    };
    const Where places[] = {{-1, 10}, {-2, 10}, {-3, 10}, {-4, 10}, {-5, 10}, {315, 10}, {316, 10},
                            {317, 10}, {318, 10}, {319, 10}, {320, 10}, {40, -1},  {40, -4},  {41, 236},
                            {43, 239}, {-3, -2},  {317, 237}};
    const uint16_t fonts[] = {0, 3};  // 'C' is 5 wide in font 0, 6 in font 3
    for (uint8_t flip = 0; flip <= 1; ++flip) {
        for (const uint16_t font : fonts) {
            for (const Where& at : places) {
                SCOPED_TRACE(testing::Message() << "flip " << int(flip) << " font " << font << " at " << at.x
                                                << "," << at.y);
                g_display.g_lcd_flip = 0;
                LcdClear(kBlue);
                g_display.g_lcd_flip = flip;
                std::vector<uint32_t> expected(static_cast<size_t>(kLcdWidth) * kLcdHeight, LcdColourRgb(kBlue));
                const ImageGlyph& g = GlyphOf(font, u'C');
                const int height = font == 3 ? kHeight3 : kHeight0;
                uint64_t onDisplay = 0;
                int x0 = kLcdWidth, y0 = kLcdHeight, x1 = 0, y1 = 0;  // the drawn area, as shown
                for (int r = 0; r < height; ++r) {
                    for (int c = 0; c < g.width; ++c) {
                        const int x = at.x + c;
                        const int y = at.y + r;
                        if (x < 0 || y < 0 || x >= kLcdWidth || y >= kLcdHeight) continue;
                        const int px = flip ? kLcdWidth - 1 - x : x;
                        const int py = flip ? kLcdHeight - 1 - y : y;
                        expected[static_cast<size_t>(py * kLcdWidth + px)] =
                            GlyphColour(6, g.levels[static_cast<size_t>(r * g.width + c)]);
                        ++onDisplay;
                        x0 = std::min(x0, px);
                        y0 = std::min(y0, py);
                        x1 = std::max(x1, px + 1);
                        y1 = std::max(y1, py + 1);
                    }
                }
                FlushDisplay();
                host->faceChanges.clear();
                const uint64_t before = host->PixelWrites();
                EXPECT_EQ(DrawGlyph(u'C', static_cast<int16_t>(at.x), static_cast<int16_t>(at.y), font, 6), g.width);
                EXPECT_EQ(host->PixelWrites() - before, onDisplay);
                ASSERT_EQ(host->DisplayPixels(), expected);
                FlushDisplay();
                ASSERT_EQ(host->faceChanges.size(), onDisplay == 0 ? 0u : 1u);
                if (onDisplay == 0) continue;
                ASSERT_EQ(host->faceChanges[0].size(), 1u);
                const platform::FaceRect told = host->faceChanges[0][0];
                EXPECT_EQ(told.x, platform::kDisplayLeft + x0);
                EXPECT_EQ(told.y, platform::kDisplayTop + y0);
                EXPECT_EQ(told.x + told.width, platform::kDisplayLeft + x1);
                EXPECT_EQ(told.y + told.height, platform::kDisplayTop + y1);
            }
        }
    }
}

// A text drawn over itself, as a periodic refill draws it, writes nothing
// the host is told of; another text there is reported.
TEST_F(TextDrawing, TextDrawnOverItselfIsNotReported) {
    DrawText(u"AB", 30, 40, 0, 1);
    FlushDisplay();
    host->faceChanges.clear();
    const std::vector<uint32_t> shown = host->DisplayPixels();
    DrawText(u"AB", 30, 40, 0, 1);
    FlushDisplay();
    EXPECT_TRUE(host->faceChanges.empty());
    EXPECT_EQ(host->DisplayPixels(), shown);

    DrawText(u"BA", 30, 40, 0, 1);
    FlushDisplay();
    ASSERT_EQ(host->faceChanges.size(), 1u);
    ExpectGlyphAt(0, u'B', 30, 40, 1);
}

// The glyph lookup: codes below 256 through the table made at loading,
// others by searching the index; either way the first glyph of a code in
// the index is the one drawn, and a code the font lacks finds nothing.
class GlyphLookup : public FirmwareTest {};

TEST_F(GlyphLookup, FirstGlyphOfACodeBelowAndAbove256) {
    const auto glyph = [](char16_t code, int width) {
        return ImageGlyph{code, width, std::vector<uint8_t>(static_cast<size_t>(width) * 2, 15)};
    };
    const std::vector<ImageFont> fonts = {
        {4, 2, {glyph(u'A', 3), glyph(u'A', 6), glyph(0xFF, 5), glyph(0x104, 7), glyph(0x104, 2)}}};
    const auto image = MenuTextImageBuilder().Build({{1149, {{1012, u"MODE"}}}}, fonts);
    ASSERT_TRUE(LoadMenuTextImage(image.data(), image.size()));
    EXPECT_EQ(FindGlyph(u'A', 4).width, 3);
    EXPECT_EQ(FindGlyph(0xFF, 4).width, 5);
    EXPECT_EQ(FindGlyph(0x104, 4).width, 7);
    EXPECT_EQ(FindGlyph(u'B', 4).pixels, nullptr);
    EXPECT_EQ(FindGlyph(0x105, 4).pixels, nullptr);
    EXPECT_EQ(TextWidth(u"A\u00FF\u0104", 4), 15);
}

// Fonts by id: the first font of an id when the file lists it twice, the
// file's first font for an id it lacks (also one that matches only the low
// byte of a wider id), and after another file is loaded, that file's fonts.
TEST_F(GlyphLookup, FirstFontOfAnIdElseTheFirstFontOfTheLoadedFile) {
    const auto font = [](uint16_t id, uint16_t height) {
        return ImageFont{id, height, {{u'A', 2, std::vector<uint8_t>(static_cast<size_t>(height) * 2, 15)}}};
    };
    auto image = MenuTextImageBuilder().Build({{1149, {{1012, u"MODE"}}}},
                                              {font(7, 2), font(259, 3), font(3, 4), font(3, 5)});
    ASSERT_TRUE(LoadMenuTextImage(image.data(), image.size()));
    const std::pair<uint8_t, int32_t> heights[] = {{7, 2}, {3, 4}, {9, 2}, {0, 2}, {255, 2}};
    for (const auto& [id, height] : heights) EXPECT_EQ(FontHeight(id), height) << "font " << int(id);
    image = MenuTextImageBuilder().Build({{1149, {{1012, u"MODE"}}}}, {font(5, 6), font(7, 8)});
    ASSERT_TRUE(LoadMenuTextImage(image.data(), image.size()));
    const std::pair<uint8_t, int32_t> after[] = {{7, 8}, {5, 6}, {3, 6}};
    for (const auto& [id, height] : after) EXPECT_EQ(FontHeight(id), height) << "font " << int(id);
}

class NoFontFile : public FirmwareTest {};

TEST_F(NoFontFile, NothingIsDrawnOrMeasured) {
    const uint64_t before = host->PixelWrites();
    EXPECT_EQ(FindFont(0), nullptr);
    EXPECT_EQ(FontHeight(0), 0);
    EXPECT_EQ(FindGlyph(u'A', 0).pixels, nullptr);
    EXPECT_EQ(DrawGlyph(u'A', 0, 0, 0, 1), 0);
    EXPECT_EQ(TextWidth(u"AB", 0), 0);
    DrawText(u"AB", 0, 0, 0, 1);
    DrawText(nullptr, 0, 0, 0, 1);
    EXPECT_EQ(host->PixelWrites(), before);
}

struct IntCase {
    int32_t value;
    std::u16string text;
    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.value; }
};

class IntToTextCases : public testing::TestWithParam<IntCase> {};

TEST_P(IntToTextCases, DecimalWithoutLeadingZeros) {
    char16_t buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    IntToText(GetParam().value, buffer);
    EXPECT_EQ(std::u16string(buffer), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Text, IntToTextCases,
                         testing::Values(IntCase{0, u"0"}, IntCase{-1205, u"-1205"}, IntCase{1000, u"1000"},
                                         IntCase{7, u"7"}, IntCase{-7, u"-7"}, IntCase{10, u"10"},
                                         IntCase{2147483647, u"2147483647"},
                                         IntCase{-2147483647, u"-2147483647"},
                                         IntCase{INT32_MIN, u"-2147483648"}));

}  // namespace
}  // namespace gztest
