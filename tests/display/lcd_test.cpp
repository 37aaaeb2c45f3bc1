/*
 * Checks the LCD drawing routines through the pixels of the simulated host face. LcdTest clears
 * the display to white and empties the host log before each test, so expectations see only the
 * pixels and log lines that the test itself produced. Shown reads a face pixel offset by the
 * display's left and top. BlackPixels scans the display row by row, so results compare in that
 * order. Tests turn the display by setting g_display.g_lcd_flip and, for the softkey bar and
 * battery, g_runtime.display_flip_active. They then compare physical pixels from Shown with
 * logical ones from LcdGetPixel.
 */
#include <algorithm>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/display/lcd.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "platform/platform.h"
#include "support/test_host.h"

namespace gztest {
namespace {

class LcdTest : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        // The clear comes before the log is emptied, so any line the clear itself logs is dropped
        // from the tests' exact log comparisons.
        LcdClear(kWhite);
        host->log.clear();
    }
    // Physical display pixel, as shown.
    uint32_t Shown(int x, int y) {
        return host->GetFacePixel(platform::kDisplayLeft + x, platform::kDisplayTop + y);
    }
    // Black pixels of the display as (x, y), row by row.
    std::vector<std::pair<int, int>> BlackPixels() {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < kLcdHeight; ++y) {
            for (int x = 0; x < kLcdWidth; ++x) {
                // Only the exact value 0 counts, so dark colour codes such as 0x38393A are not
                // taken as black.
                if (Shown(x, y) == 0) out.emplace_back(x, y);
            }
        }
        return out;
    }
};

TEST_F(LcdTest, RectangleBelowTheLastRowIsRefusedAndLogged) {
    // Rows 200 to 240 would end one past row 239, so the whole fill is refused rather than cut,
    // and the log shows the sum 200 + 41 = 241.
    LcdFillRect(0, 200, 320, 41, kBlack);
    EXPECT_EQ(host->log, "y + height241\n");
    EXPECT_TRUE(BlackPixels().empty());
    // With height 40 the last row is 239, so the fill is accepted and covers rows 200 to 239
    // across all 320 columns while row 199 stays white.
    LcdFillRect(0, 200, 320, 40, kBlack);
    EXPECT_EQ(Shown(0, 239), 0u);
    EXPECT_EQ(Shown(319, 200), 0u);
    EXPECT_EQ(Shown(0, 199), 0xFFFFFFu);
}

TEST_F(LcdTest, FlipRotatesRectanglesAndPixels) {
    // With the flip, logical (x, y) is shown at (319 - x, 239 - y), so the 10 by 20 rectangle at
    // the origin lands in columns 310 to 319 and rows 220 to 239: 200 pixels, the first of them in
    // row order at (310, 220).
    g_display.g_lcd_flip = 1;
    LcdFillRect(0, 0, 10, 20, kBlack);
    const auto black = BlackPixels();
    ASSERT_EQ(black.size(), 200u);
    EXPECT_EQ(black.front(), std::make_pair(310, 220));
    EXPECT_EQ(black.back(), std::make_pair(319, 239));
    LcdPutPixel(0, 0, 0xFF0000);
    EXPECT_EQ(Shown(319, 239), 0xFF0000u);
    // LcdGetPixel reads in logical coordinates, so the flip is undone when reading back.
    EXPECT_EQ(LcdGetPixel(0, 0), 0xFF0000u);
}

TEST_F(LcdTest, ColourCodesHaveTheirRgbValues) {
    const uint32_t expected[8] = {0x000000, 0xFFFFFF, 0x38393A, 0x00FF00,
                                  0xFF0000, 0x0000FF, 0x808080, 0xFFFF00};
    for (uint8_t code = 0; code < 8; ++code) {
        // Each code gets its own 10 by 10 square along the top, sampled at its centre so
        // neighbouring squares cannot interfere.
        LcdFillRect(code * 10, 0, 10, 10, code);
        EXPECT_EQ(Shown(code * 10 + 5, 5), expected[code]) << int(code);
    }
}

TEST_F(LcdTest, PixelsOutsideTheDisplayNeverTouchTheFace) {
    // The face pixel just left of the display is saved to show that no out-of-range draw reaches
    // past the display's edge.
    const uint32_t around = host->GetFacePixel(platform::kDisplayLeft - 1, platform::kDisplayTop);
    LcdPutPixel(-1, 0, 0x123456);
    // x = 320 is one past the last column, so the face there must still show the picture's own
    // pixel.
    LcdPutPixel(320, 239, 0x123456);
    // The line spans columns 300 to 349, so only columns 300 to 319 are drawn; this is why column
    // 319 of row 10 turns black.
    LcdHLine(300, 10, 50, kBlack);
    LcdFillRect(-20, 0, 10, 10, kBlack);
    EXPECT_EQ(host->GetFacePixel(platform::kDisplayLeft - 1, platform::kDisplayTop), around);
    EXPECT_EQ(host->GetFacePixel(platform::kDisplayLeft + 320, platform::kDisplayTop + 239),
              host->PictureOwnPixel(platform::kDisplayLeft + 320, platform::kDisplayTop + 239));
    EXPECT_EQ(Shown(319, 10), 0u);
}

TEST_F(LcdTest, TriangleRowsShrinkByTwo) {
    // Size 10 at angle 0 gives rows 51 to 54, each starting one column further right and two
    // pixels shorter: 8, 6, 4 and 2 pixels, 20 in all.
    LcdTriangle(100, 50, 10, 0);
    const auto black = BlackPixels();
    std::vector<std::pair<int, int>> expected;
    const int lengths[] = {8, 6, 4, 2};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < lengths[i]; ++k) expected.emplace_back(100 + i + k, 51 + i);
    }
    EXPECT_EQ(black, expected);
}

TEST_F(LcdTest, TriangleOfOddSizeEndsInOnePixel) {
    // Size 11 gives rows of 9, 7, 5, 3 and 1 pixels; the last row is row 55, and its single pixel
    // sits at 100 + 4 = 104.
    LcdTriangle(100, 50, 11, 0);
    const auto black = BlackPixels();
    ASSERT_FALSE(black.empty());
    EXPECT_EQ(black.back(), std::make_pair(104, 55));
    EXPECT_EQ(black.size(), 9u + 7 + 5 + 3 + 1);
}

TEST_F(LcdTest, TinyTrianglesDrawNothing) {
    // The first row is two pixels shorter than the size, so sizes 0 and 1 leave no pixel to draw.
    LcdTriangle(10, 10, 0, 0);
    LcdTriangle(10, 10, 1, 0);
    EXPECT_TRUE(BlackPixels().empty());
}

struct TriangleCase {
    int angle;
    std::pair<int, int> first;  // first pixel of the first line
    std::pair<int, int> last;   // last pixel of the last line
};

TEST_F(LcdTest, TriangleAnglesPointTheirWay) {
    // Each angle draws the same 20 pixels as angle 0. At 180 the rows start one row above the tip
    // and climb. At 90 and 270 the columns start one column right or left of the tip.
    const TriangleCase cases[] = {
        {180, {100, 49}, {103, 46}},  // rows going up
        {90, {101, 50}, {104, 54}},   // columns going right
        {270, {99, 50}, {96, 54}},    // columns going left
        {45, {100, 51}, {104, 54}},   // any other angle counts as 0
    };
    for (const TriangleCase& c : cases) {
        // The display is cleared for each angle so one angle's pixels are not counted toward the
        // next.
        LcdClear(kWhite);
        LcdTriangle(100, 50, 10, c.angle);
        const auto black = BlackPixels();
        ASSERT_EQ(black.size(), 20u) << c.angle;
        const bool found_first = std::find(black.begin(), black.end(), c.first) != black.end();
        const bool found_last = std::find(black.begin(), black.end(), c.last) != black.end();
        EXPECT_TRUE(found_first && found_last) << c.angle;
    }
}

TEST_F(LcdTest, SoftkeyBarAndCellsFollowTheFlip) {
    // Unflipped, the bar's row 207 and the divider at column 106, which reaches down to row 239,
    // are drawn black.
    drawSoftkeyBar();
    EXPECT_EQ(Shown(0, 207), 0u);
    EXPECT_EQ(Shown(106, 239), 0u);
    EXPECT_EQ(Shown(213, 207), 0u);
    LcdFillRect(0, 208, 320, 32, kBlack);
    // Clearing the centre cell whitens columns 107 to 212 of rows 208 to 239 and leaves columns
    // 106 and 213 black, so the cell stops just inside the dividers.
    clearSoftkeyCell(kSoftkeyCentre);
    EXPECT_EQ(Shown(107, 208), 0xFFFFFFu);
    EXPECT_EQ(Shown(212, 239), 0xFFFFFFu);
    EXPECT_EQ(Shown(213, 239), 0u);
    EXPECT_EQ(Shown(106, 239), 0u);

    LcdClear(kWhite);
    // Both the runtime flip and the display flip are set before drawing, so the bar is placed for
    // a flipped display and its pixels are also turned.
    g_runtime.display_flip_active = 1;
    g_display.g_lcd_flip = 1;
    drawSoftkeyBar();
    // Logical (0, 33) is shown at the physical row 206.
    EXPECT_EQ(LcdGetPixel(0, 33), 0u);
    EXPECT_EQ(Shown(319, 206), 0u);
}

TEST_F(LcdTest, SoftkeyTextWithAnUnknownCellDrawsNothing) {
    // An unknown cell number comes back unchanged as the return value, and nothing is written.
    EXPECT_EQ(drawSoftkeyText(77, u"DATA", 0, 1), 77);
    EXPECT_TRUE(BlackPixels().empty());
    LcdFillRect(0, 208, 320, 32, kBlack);
    // Drawing over a filled bar shows that the call skips even the cell clear, not only the text.
    drawSoftkeyText(77, u"DATA", 0, 1);
    EXPECT_EQ(Shown(50, 220), 0u);  // not even cleared
}

TEST_F(LcdTest, BatteryOutlineMovesDownWhenFlipped) {
    drawBatteryOutline();
    EXPECT_EQ(Shown(33, 22), 0u);
    EXPECT_EQ(Shown(79, 36), 0u);
    EXPECT_EQ(Shown(29, 30), 0u);
    EXPECT_EQ(Shown(33, 29), 0xFFFFFFu);  // the terminal opening
    // The unflipped count is kept to show that the flipped outline is drawn whole.
    const size_t normal = BlackPixels().size();
    LcdClear(kWhite);
    // Only the runtime flip is set, so the outline moves down in logical coordinates instead of
    // being turned: the point (33, 22) becomes (33, 57).
    g_runtime.display_flip_active = 1;
    drawBatteryOutline();
    EXPECT_EQ(LcdGetPixel(33, 57), 0u);
    EXPECT_EQ(BlackPixels().size(), normal);
}

TEST_F(LcdTest, TheDisplayIsLostWhileAnyProbeShowsThePicture) {
    // Repainting the picture makes the face show the picture where the display is, so every probe
    // reads as lost.
    host->RepaintPicture();
    EXPECT_TRUE(CheckDisplayLost());
    // Two probes covered, one bare: still lost.
    LcdPutPixel(5, 5, 0xFFFFFF);
    LcdPutPixel(315, 5, 0xFFFFFF);
    EXPECT_TRUE(CheckDisplayLost());
    // Only once the pixel at (5, 235) is covered as well does the check report the display as
    // present.
    LcdPutPixel(5, 235, 0xFFFFFF);
    EXPECT_FALSE(CheckDisplayLost());
}

TEST_F(LcdTest, TheTickPowersOnWhenTheDisplayIsLost) {
    host->RepaintPicture();
    g_runtime.ScreenState = kScreenEditor;
    // With the display lost, one tick leaves the editor for the main screen.
    FirmwareTimerTick();
    EXPECT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_FALSE(CheckDisplayLost());  // power-on drew over every probe
    // A second tick with the display intact leaves the screen state alone, so the switch depends
    // on the loss and not on the tick itself.
    g_runtime.ScreenState = kScreenEditor;
    FirmwareTimerTick();
    EXPECT_EQ(g_runtime.ScreenState, kScreenEditor);
}

// Levels pictures are kept decoded between draws; whatever the picture's
// memory holds now is what must be drawn, in the colours given now, the way
// the display is turned now, and cut where the display ends.
struct LevelsCase {
    const char* name;
    int width, height;  // odd widths end a row in a half-used byte
    int x, y;           // where it is drawn, partly off the display or not
    // Gives gtest the case name to print in failure messages.
    friend void PrintTo(const LevelsCase& c, std::ostream* os) { *os << c.name; }
};

class KeptLevels : public LcdTest, public testing::WithParamInterface<LevelsCase> {
protected:
    // 0xRRGGBB of level l: a different colour for each level and set.
    static LevelColours Colours(uint32_t base) {
        uint32_t levels[16];
        // Each level steps every channel: level 1 of base 0x102030 is 0x112233, and the mask drops
        // any carry beyond 24 bits.
        for (uint32_t l = 0; l < 16; ++l) levels[l] = (base + l * 0x010203u) & 0xFFFFFFu;
        return MakeLevelColours(levels);
    }
    // Checks every picture pixel that lands on the display against the level packed for it, read
    // back in logical coordinates.
    void ExpectDrawn(const std::vector<uint8_t>& bytes, const LevelPicture& p, const LevelColours& colours) {
        const LevelsCase& c = GetParam();
        for (int r = 0; r < p.height; ++r) {
            for (int col = 0; col < p.width; ++col) {
                const int x = c.x + col;
                const int y = c.y + r;
                if (x < 0 || y < 0 || x >= kLcdWidth || y >= kLcdHeight) continue;
                // Two levels share a byte, the even column taking the high nibble and the odd
                // column the low one. For a width of 7 the stride is 4, and each row's last low
                // nibble is never read.
                const uint8_t byte = bytes[static_cast<size_t>(r * p.stride + col / 2)];
                const uint8_t level = (col % 2 == 0) ? byte >> 4 : byte & 0x0F;
                ASSERT_EQ(LcdGetPixel(x, y), colours.level[level]) << "column " << col << " row " << r;
            }
        }
    }
};

TEST_P(KeptLevels, DrawnAsTheyAreNowInTheColoursAndTurnGivenNow) {
    const LevelsCase& c = GetParam();
    // Rounding up gives (7 + 1) / 2 = 4 and (8 + 1) / 2 = 4, so an odd width still gets a whole
    // byte for its last column.
    const int stride = (c.width + 1) / 2;
    std::vector<uint8_t> bytes(static_cast<size_t>(stride * c.height));
    // A fixed mix fills the bytes so that neighbouring pixels differ and the result does not
    // depend on run order.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    const LevelPicture picture{bytes.data(), c.width, c.height, stride};
    // Both sets are built once. Their red parts run from 0x10 to 0x1F and from 0xA0 to 0xAF and
    // never meet, so a level drawn from the wrong set is caught.
    static const LevelColours kFirst = Colours(0x102030);
    static const LevelColours kSecond = Colours(0xA0B0C0);
    LcdDrawLevels(c.x, c.y, picture, kFirst);
    ExpectDrawn(bytes, picture, kFirst);
    // The same memory with other levels: not the picture drawn before.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(b ^ 0x5A);
    LcdDrawLevels(c.x, c.y, picture, kFirst);
    ExpectDrawn(bytes, picture, kFirst);
    // The levels stay the same while the colours change, so the colours must be taken at this
    // call.
    LcdDrawLevels(c.x, c.y, picture, kSecond);
    ExpectDrawn(bytes, picture, kSecond);
    // When turned, LcdGetPixel still reads logical coordinates, so the same expectations hold;
    // drawing unturned again then shows that the turn is not kept.
    g_display.g_lcd_flip = 1;
    LcdDrawLevels(c.x, c.y, picture, kSecond);
    ExpectDrawn(bytes, picture, kSecond);
    g_display.g_lcd_flip = 0;
    LcdDrawLevels(c.x, c.y, picture, kSecond);
    ExpectDrawn(bytes, picture, kSecond);
}

// Cases cover odd and even widths, pictures cut on each side, and larger pictures placed on or
// partly off the display.
INSTANTIATE_TEST_SUITE_P(Lcd, KeptLevels,
                         testing::Values(LevelsCase{"glyph", 7, 5, 10, 20}, LevelsCase{"even", 8, 3, 100, 100},
                                         LevelsCase{"cut_left_top", 9, 6, -3, -2},
                                         LevelsCase{"cut_right_bottom", 9, 6, 315, 236},
                                         LevelsCase{"too_large_to_keep", 101, 99, 5, 5},
                                         LevelsCase{"large_cut", 101, 99, 250, 180}),
                         [](const testing::TestParamInfo<LevelsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gztest
