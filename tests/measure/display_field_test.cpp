/*
 * Tests display fields, which format a value into a glyph text and draw it on the simulated LCD.
 * Each field lives in g_measure.display_fields and is set up by SetupField, then fed by
 * SetFieldFloat, SetFieldInt or SetFieldText. The tests expect a field to redraw only the glyph
 * cells that changed, counting pixel writes through the host. The formatting reads shared state:
 * g_measure's cell id, unit and capacity table, and g_runtime.settings. So the tests check that a
 * change to any of these, or to the palette, kind or screen, forces a drawing that matches a fresh
 * field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace {

// Glyph codes below 32 spelled out, as in the other formatting tests.
std::string Show(const char16_t* text) {
    // Glyph codes 1, 10, 30 and 31 are fill, minus, positive and negative. Codes 6, 7 and 27 lead
    // the static, kinetic and time kinds in the cases below. Any other unit of 0x80 or more
    // becomes '?'.
    std::string out;
    for (const char16_t* p = text; *p; ++p) {
        switch (*p) {
            case 1: out += '#'; break;
            case 6: out += 'S'; break;
            case 7: out += 'K'; break;
            case 10: out += '_'; break;
            case 27: out += '@'; break;
            case 30: out += '+'; break;
            case 31: out += '~'; break;
            default: out += *p < 0x80 ? static_cast<char>(*p) : '?';
        }
    }
    return out;
}

// Fields on a white display with the fonts loaded, N on the 100 N cell
// (resolution 0.01).
class DisplayFieldTest : public gztest::FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        SetDefaults(ResolutionNewtons());
        InitMenuText();
        ASSERT_GT(FontHeight(2), 0) << "the menu-text file with the fonts must load";
        // Cell 3 in N gives the 0.01 resolution the expected texts assume.
        g_measure.g_cell_id = 3;
        g_measure.g_unit = kUnitN;
        // A white screen makes every untouched pixel read 0xFFFFFF, which the pixel checks rely
        // on.
        LcdClear(kWhite);
    }
    // Counts the pixel writes made by draw, as the difference in the host's counter before and
    // after.
    uint64_t WritesOf(const std::function<void()>& draw) {
        const uint64_t before = host->PixelWrites();
        draw();
        return host->PixelWrites() - before;
    }
    // Pixels of a text drawn in a font: every pixel of its glyph cells.
    static uint64_t Cells(const char16_t* text, uint8_t font) {
        // Used to predict a redraw's writes. For example, Cells(u"5", 2) is the writes for one
        // changed digit in font 2.
        return static_cast<uint64_t>(TextWidth(text, font)) * static_cast<uint64_t>(FontHeight(font));
    }
    static const DisplayField& Field(int i) { return g_measure.display_fields[i]; }
};

TEST_F(DisplayFieldTest, SteadyValueDrawsNothingAndOneDigitOnlyItself) {
    // Field 0 is 7 characters wide at x 15, y 85, with resolution 0.01, drawn in font 2 with
    // palette 1.
    SetupField(0, 15, 85, 7, kFieldForce, kAlignRight, 0.01f, 2, 1);
    SetFieldFloat(0, 12.34f);
    // Changing the palette and then setting the same value must rewrite every cell of the text.
    const uint64_t full = WritesOf([] { SetFieldPalette(0, 2); SetFieldFloat(0, 12.34f); });
    EXPECT_EQ(full, Cells(Field(0).text, 2)) << "a new colour redraws the whole text";
    EXPECT_EQ(WritesOf([] { SetFieldFloat(0, 12.34f); }), 0u);
    // Going from 12.34 to 12.35 changes only the last character, so only one font-2 cell is
    // written.
    EXPECT_EQ(WritesOf([] { SetFieldFloat(0, 12.35f); }), Cells(u"5", 2));
    EXPECT_EQ(Show(Field(0).text), "+#12.35");
}

TEST_F(DisplayFieldTest, MovedSeparatorRedrawsTheWholeText) {
    SetupField(0, 15, 85, 7, kFieldForce, kAlignRight, 0.01f, 2, 1);
    SetFieldFloat(0, 12.34f);
    // In kgf, 12.34 N shows three decimals as "+#1.258". The separator moves from index 4 to index
    // 3, so every cell is redrawn.
    g_measure.g_unit = kUnitKgf;  // three decimals on this cell
    const uint64_t writes = WritesOf([] { SetFieldFloat(0, 12.34f); });
    EXPECT_EQ(Show(Field(0).text), "+#1.258");
    EXPECT_EQ(writes, Cells(Field(0).text, 2));
}

TEST_F(DisplayFieldTest, RadixCommaStillDrawsOnlyChangedCharacters) {
    // A radix_period of 0 selects the comma.
    g_runtime.settings.radix_period = 0;
    SetupField(0, 15, 85, 7, kFieldForce, kAlignRight, 0.01f, 2, 1);
    SetFieldFloat(0, 12.34f);
    EXPECT_EQ(Show(Field(0).text), "+#12,34");
    EXPECT_EQ(Field(0).drawnSeparator, 0);
    EXPECT_EQ(WritesOf([] { SetFieldFloat(0, 2.35f); }), Cells(u"5", 2) + Cells(u"\x01", 2))
        << "the 1 became a fill glyph and the 4 a 5; the rest stays";
}

TEST_F(DisplayFieldTest, ShorterTextEndsTheFieldAndClearsTheTail) {
    // Field 7 is a text field at 100, 100 in font 1.
    SetupField(7, 100, 100, 6, kFieldText, kAlignText, 0.0f, 1, 1);
    SetFieldText(7, u"ABCDEF");
    const int32_t wide = TextWidth(u"ABCDEF", 1);
    ASSERT_GT(wide, 0);
    SetFieldText(7, u"N");
    EXPECT_EQ(Show(Field(7).text), "N");
    // Every pixel between the end of "N" and the end of the old "ABCDEF" must be white again, over
    // the full font height.
    for (int32_t x = 100 + TextWidth(u"N", 1); x < 100 + wide; ++x) {
        for (int32_t y = 100; y < 100 + FontHeight(1); ++y) {
            ASSERT_EQ(LcdGetPixel(x, y), 0xFFFFFFu) << "old glyph pixel left at " << x << ", " << y;
        }
    }
}

TEST_F(DisplayFieldTest, SetFieldTextKeepsToItsBuffer) {
    SetupField(8, 0, 0, 20, kFieldText, kAlignText, 0.0f, 0, 1);
    // Forty characters go in, but the text must stop at kFieldTextMax.
    SetFieldText(8, u"0123456789012345678901234567890123456789");
    EXPECT_EQ(std::u16string(Field(8).text).size(), size_t(kFieldTextMax));
}

TEST_F(DisplayFieldTest, NumberAfterTheOverloadTextLeavesNoDash) {
    SetupField(0, 15, 85, 7, kFieldForce, kAlignRight, 0.01f, 2, 1);
    // The overload text is a blank followed by six minus glyphs (code 10).
    const char16_t overload[8] = {u' ', 10, 10, 10, 10, 10, 10, 0};
    SetFieldText(0, overload);
    const int32_t dashes = TextWidth(overload, 2);
    SetFieldFloat(0, 30.0f);
    const int32_t digits = TextWidth(Field(0).text, 2);
    // If the digits were as wide as the dashes, there would be no tail to check.
    ASSERT_LT(digits, dashes) << "the case needs the overload text to be the wider one";
    for (int32_t x = 15 + digits; x < 15 + dashes; ++x) {
        // The middle row is sampled, since that is where the minus glyph's ink lies.
        ASSERT_EQ(LcdGetPixel(x, 85 + FontHeight(2) / 2), 0xFFFFFFu) << x;
    }
}

TEST_F(DisplayFieldTest, KindsFormatTheirValue) {
    struct Case {
        uint8_t kind;
        int width;
        float resolution;
        float value;
        int32_t integer;
        const char* want;
    };
    // Each case names a kind, width, resolution and value. The unsigned kind puts a fill where the
    // force kind puts its sign glyph. An integer too wide for its field saturates to nines, and a
    // negative one keeps its minus, as in "_999999" for width 7.
    const Case cases[] = {
        {kFieldForce, 7, 0.01f, -1.5f, 0, "~##1.50"},
        {kFieldForceUnsigned, 7, 0.01f, -1.5f, 0, "###1.50"},
        {kFieldDistance, 7, 0.02f, 12.345f, 0, "##12.34"},
        {kFieldInteger, 4, 1.0f, 0.0f, 7, "###7"},
        {kFieldInteger, 4, 1.0f, 0.0f, -42, "_#42"},
        // Too wide for the field: the widest value it holds, never more
        // characters than its width.
        {kFieldInteger, 7, 1.0f, 0.0f, 2147483647, "9999999"},
        {kFieldInteger, 7, 1.0f, 0.0f, 9999999, "9999999"},
        {kFieldInteger, 7, 1.0f, 0.0f, -2147483647 - 1, "_999999"},
        {kFieldInteger, 2, 1.0f, 0.0f, 100, "99"},
        {kFieldNumber, 7, 0.001f, 0.25f, 0, "##0.250"},
        {kFieldTime, 7, 0.1f, 0.0f, 3200, "@###3.2"},
        {kFieldStaticCof, 9, 0.001f, 1.5f, 0, "S###1.500"},
        {kFieldKineticCof, 9, 0.001f, 0.5f, 0, "K###0.500"},
    };
    for (const Case& c : cases) {
        SetupField(3, 212, 14, c.width, c.kind, kAlignRight, c.resolution, 3, 1);
        // Integer and time kinds take an integer value; every other kind takes a float.
        if (c.kind == kFieldInteger || c.kind == kFieldTime) {
            SetFieldInt(3, c.integer);
        } else {
            SetFieldFloat(3, c.value);
        }
        EXPECT_EQ(Show(Field(3).text), c.want) << "kind " << int(c.kind);
    }
}

TEST_F(DisplayFieldTest, SetupBlanksTheFieldAndCutsTheWidth) {
    // Width 30 is cut to kFieldWidthMax and the text becomes blanks. Resolution 0.01 gives 2
    // decimals.
    SetupField(4, 10, 10, 30, kFieldForce, kAlignRight, 0.01f, 3, 1);
    EXPECT_EQ(Field(4).width, kFieldWidthMax);
    EXPECT_EQ(Show(Field(4).text), std::string(kFieldWidthMax, ' '));
    EXPECT_EQ(Field(4).drawnSeparator, 10) << "the next drawing is a full one";
    EXPECT_EQ(Field(4).decimals, 2);
}

TEST_F(DisplayFieldTest, BlankFieldClearsWhatWasShown) {
    SetupField(0, 15, 85, 7, kFieldForce, kAlignRight, 0.01f, 2, 1);
    SetFieldFloat(0, 88.88f);
    BlankField(0);
    // After BlankField the sign position is blank and the other six positions are fills. The old
    // text's pixels are sampled every third column and must be white.
    EXPECT_EQ(Show(Field(0).text), " ######");
    for (int32_t x = 15; x < 15 + TextWidth(u"+#88.88", 2); x += 3) {
        ASSERT_EQ(LcdGetPixel(x, 85 + FontHeight(2) / 2), 0xFFFFFFu) << x;
    }
}

TEST_F(DisplayFieldTest, FieldNumbersAboveTwentyAreIgnored) {
    // Field 20 is the last valid index, so it is copied to confirm that out-of-range calls leave
    // it alone.
    const DisplayField before = Field(20);
    EXPECT_EQ(WritesOf([] {
                  // Calls with index 21, and BlankField with -1, must write no pixel at all.
                  SetupField(21, 0, 0, 7, kFieldForce, kAlignRight, 0.01f, 2, 1);
                  SetFieldFloat(21, 5.0f);
                  SetFieldInt(21, 5);
                  SetFieldText(21, u"X");
                  SetFieldPalette(21, 2);
                  RefreshField(21);
                  BlankField(-1);
              }),
              0u);
    EXPECT_EQ(std::u16string(Field(20).text), std::u16string(before.text));
}

TEST_F(DisplayFieldTest, UnitBoxCentresTheName) {
    LcdClear(kBlack);
    // Centred on x 150, the 120 x 52 box spans x 90 to 209 and y 13 to 64, drawn white on a black
    // screen.
    DrawUnitBox(kUnitN, 150, 13);
    EXPECT_EQ(LcdGetPixel(90, 13), 0xFFFFFFu);
    EXPECT_EQ(LcdGetPixel(209, 64), 0xFFFFFFu);
    EXPECT_EQ(LcdGetPixel(89, 13), 0u) << "the box is 120 x 52 from x 90";
    EXPECT_EQ(LcdGetPixel(150, 65), 0u);
    int ink = 0;
    // Counts non-white pixels in a window one "N" wide around the centre. Some ink there shows the
    // name is centred.
    const int32_t half = TextWidth(u"N", 1) / 2;
    for (int32_t y = 13; y < 13 + FontHeight(1); ++y) {
        for (int32_t x = 150 - half; x < 150 + half; ++x) ink += LcdGetPixel(x, y) != 0xFFFFFFu;
    }
    EXPECT_GT(ink, 0);
}

// A field fed the same value again draws nothing, but only while nothing
// its formatting reads has changed: after each change below, the field
// shows what a fresh field formats from the same value now, pixel for pixel.
struct ChangeBetweenCase {
    const char* name;
    float before;
    float after;
    // Mutates shared state or the field between two identical values.
    std::function<void()> change;
};

TEST_F(DisplayFieldTest, TheSameValueAfterAChangeShowsWhatAFreshFieldShows) {
    const ChangeBetweenCase cases[] = {
        {"radix comma", 12.34f, 12.34f, [] { g_runtime.settings.radix_period = 0; }},
        {"other unit", 12.34f, 12.34f, [] { g_measure.g_unit = kUnitKgf; }},
        {"user unit factor", 12.34f, 12.34f,
         [] {
             g_runtime.settings.user_unit_factor = 3.0f;
             g_measure.CapacityTable[3][kResolutionColumn + kUnitUser] = 0.1f;
         }},
        {"other capacity row", 12.34f, 12.34f, [] { g_measure.g_cell_id = 6; }},
        {"other palette", 12.34f, 12.34f, [] { SetFieldPalette(0, 2); }},  // red ink
        {"a text set between", 12.34f, 12.34f, [] { SetFieldText(0, u"ABC"); }},
        {"filled between", 12.34f, 12.34f, [] { FillField(0, u'8'); }},
        {"blanked between", 12.34f, 12.34f, [] { BlankField(0); }},
        {"kind changed", 12.34f, 12.34f, [] { SetFieldKind(0, kFieldNumber); }},
        {"painted over and forgotten", 12.34f, 12.34f,
         [] {
             LcdFillRect(15, 10, 150, 20, kRed);
             ForgetFieldDrawing(0);
         }},
    };
    for (const ChangeBetweenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the globals, since earlier cases changed them. Only "user unit factor"
        // keeps the user unit, so its factor and resolution change takes effect.
        SetDefaults(ResolutionNewtons());
        g_measure.g_cell_id = 3;
        g_measure.g_unit = kUnitUser;
        g_runtime.settings.user_unit_factor = 2.0f;
        g_measure.CapacityTable[3][kResolutionColumn + kUnitUser] = 0.01f;
        if (std::string(c.name) != "user unit factor") g_measure.g_unit = kUnitN;
        LcdClear(kWhite);
        SetupField(0, 15, 10, 7, kFieldForce, kAlignRight, 0.01f, 1, 1);
        SetFieldFloat(0, c.before);
        // A second identical value puts the field into its steady state, where it would draw
        // nothing, before the change.
        SetFieldFloat(0, c.before);  // steady
        c.change();
        SetFieldFloat(0, c.after);

        const DisplayField& shown = Field(0);
        // A fresh field at y 120 with the same kind and palette serves as the reference. Rows y 10
        // and y 120 are then compared pixel by pixel across the wider drawn width.
        SetupField(1, 15, 120, 7, shown.kind, kAlignRight, 0.01f, 1, shown.palette);
        SetFieldFloat(1, c.after);
        EXPECT_EQ(Show(shown.text), Show(Field(1).text));
        const int32_t width = std::max(shown.drawnWidth, Field(1).drawnWidth);
        ASSERT_GT(width, 0);
        int differing = 0;
        for (int32_t y = 0; y < FontHeight(1); ++y) {
            for (int32_t x = 0; x < width; ++x) differing += LcdGetPixel(15 + x, 10 + y) != LcdGetPixel(15 + x, 120 + y);
        }
        EXPECT_EQ(differing, 0) << "pixels of the field unlike a fresh one's";
    }
}

}  // namespace
