// The test screen: values and their colours, the tolerance verdict and its
// sound, the link-lost message, the unit names and the start/stop symbol.
#include <cmath>

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "stand/stand_fixture.h"

namespace gztest {
namespace {

class TestScreenTest : public StandTest {
protected:
    // Pixels of the given colour in a logical rectangle.
    static int CountColour(uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
        int n = 0;
        for (int32_t yy = y; yy < y + h; ++yy) {
            for (int32_t xx = x; xx < x + w; ++xx) n += LcdGetPixel(xx, yy) == rgb ? 1 : 0;
        }
        return n;
    }
    static int Ink(uint8_t palette, int32_t x, int32_t y, int32_t w, int32_t h) {
        return CountColour(GlyphColour(palette, 15), x, y, w, h);
    }
};

constexpr int32_t kLeftCell = 0;
constexpr int32_t kRightCell = 214;
constexpr int32_t kBarTop = 208;

TEST_F(TestScreenTest, ResultOutsideTheBandIsRedAndSoundsOnce) {
    PowerOnWith([](SettingsRecord& s) {
        s.target_load = 50.0f;
        s.tolerance_enabled = 1;
        s.load_tolerance_low = 10.0f;
        s.load_tolerance_high = 40.0f;
        s.dist_tolerance_low = 0.0f;
        s.dist_tolerance_high = 20.0f;
        s.tolerance_sound_ms = 500;
    });
    Click(kKeyLeft);
    EXPECT_EQ(g_measure.display_fields[kFieldTestForce].palette, kPaletteGrey) << "running: grey";
    const size_t before = Sounds();
    Stream(55.0f, 12.0f, kReady, kLimitLoad);
    EXPECT_EQ(g_measure.display_fields[kFieldTestForce].palette, kPaletteRed);
    EXPECT_EQ(g_measure.display_fields[kFieldTestTravel].palette, kPaletteBlack);
    EXPECT_EQ(Sounds(), before + 1);
    EXPECT_EQ(g_runtime.sound_duration_ms.load(), 500u);
    for (int i = 0; i < 10; ++i) Stream(55.0f, 12.0f);
    EXPECT_EQ(Sounds(), before + 1) << "the tone plays once, not at every refresh";
    EXPECT_EQ(FieldText(kFieldTestForce), "+#50.00");
}

TEST_F(TestScreenTest, StoppedFieldsAreDarkGreyAndFollowTheStand) {
    PowerOnWith();
    Stream(12.5f, 3.5f);
    Stream(12.5f, 3.5f);
    EXPECT_EQ(g_measure.display_fields[kFieldTestForce].palette, 4);
    EXPECT_EQ(g_measure.display_fields[kFieldTestTravel].palette, 4);
    EXPECT_EQ(FieldText(kFieldTestForce), "+#12.50");
    EXPECT_EQ(FieldText(kFieldTestTravel), "###3.50");
}

TEST_F(TestScreenTest, TravelBeyond999Point98ShowsTheOverloadText) {
    PowerOnWith();
    Stream(0.0f, 999.98f);
    Stream(0.0f, 1000.0f);
    EXPECT_EQ(FieldText(kFieldTestTravel), "#999.98");
    Stream(0.0f, -1000.0f);
    EXPECT_EQ(FieldText(kFieldTestTravel), " ______");
}

// A damaged settings file may hold any % drop; the BREAK target shows its
// whole part, saturated, never through an undefined conversion.
TEST_F(TestScreenTest, BreakTargetShowsTheDropsWholePartWhateverTheFileHeld) {
    const struct {
        float drop;
        const char* shown;
    } cases[] = {// a drop too wide for the seven places shows the widest value they hold
                 {50.9f, "#####50"},
                 {1e30f, "9999999"},
                 {-1e30f, "_999999"},
                 {std::nanf(""), "######0"}};
    for (const auto& c : cases) {
        host->RepaintPicture();  // the next tick powers on again
        PowerOnWith([&](SettingsRecord& s) {
            s.test_mode = kTestModeBreak;
            s.break_drop_percent = c.drop;
        });
        EXPECT_EQ(FieldText(kFieldTarget), c.shown) << c.drop;
    }
}

TEST_F(TestScreenTest, LinkLostMessageAfterASecondDismissedByKeysBackOnlyAfterTheLinkReturned) {
    PowerOnWith();
    Click(kKeyMiddle);  // the menu
    ASSERT_EQ(g_runtime.ScreenState, kScreenMenu);
    Click(kKeyLeft);  // leave it from the top: the watch starts afresh
    ASSERT_EQ(g_runtime.ScreenState, kScreenTest);
    const uint32_t closed = host->TickCountMs() - 100;  // the tick that took the key
    while (!g_stand.testMessageShown && host->TickCountMs() < closed + 3000) Run(50);
    EXPECT_EQ(host->TickCountMs(), closed + 1050) << "the first tick more than a second later";
    EXPECT_GT(CountColour(LcdColourRgb(kRed), 10, 173, 300, 31), 3000);

    host->standCommands.clear();
    Click(kKeyLeft);
    EXPECT_FALSE(g_stand.testMessageShown);
    EXPECT_EQ(g_stand.testState, kTestStopped) << "the key only dismissed the message";
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(CountColour(LcdColourRgb(kRed), 10, 173, 300, 31), 0);
    Run(2000);
    EXPECT_FALSE(g_stand.testMessageShown) << "still lost: not shown again";

    Stream(0.0f, 0.0f);
    Run(1050);
    EXPECT_TRUE(g_stand.testMessageShown) << "back, then lost again";
}

TEST_F(TestScreenTest, UnitChangeRedrawsBothUnitNames) {
    PowerOnWith([](SettingsRecord& s) {
        s.unit = 1007;  // gf; the next unit is kgf, metric too
        s.softkey2_action = kActionUnits;
    });
    Stream(0.0f, 0.0f);
    const int mmInkBefore = Ink(kPaletteBlack, 260, 134, 60, 28);
    ASSERT_GT(mmInkBefore, 0);
    Click(kKeyRight);
    ASSERT_EQ(g_measure.g_unit, kUnitKgf);
    Stream(0.0f, 0.0f);
    EXPECT_EQ(Ink(kPaletteBlack, 260, 134, 60, 28), mmInkBefore) << "'mm' drawn again after the area was cleared";
    EXPECT_EQ(FieldText(kFieldForceUnit), "kgf");
}

TEST_F(TestScreenTest, StartSymbolInTheCellOfItsKeyTurnsRedWhileRunning) {
    PowerOnWith([](SettingsRecord& s) {
        s.softkey1_action = kActionData;
        s.softkey2_action = kActionStartStop;
    });
    EXPECT_GT(Ink(kPaletteGreen, kRightCell, kBarTop, 106, 32), 20);
    EXPECT_EQ(Ink(kPaletteGreen, kLeftCell, kBarTop, 106, 32), 0);
    Click(kKeyRight);
    EXPECT_EQ(g_stand.testState, kTestRunning);
    EXPECT_EQ(Ink(kPaletteGreen, kRightCell, kBarTop, 106, 32), 0);
    EXPECT_GT(Ink(kPaletteRed, kRightCell, kBarTop, 106, 32), 20);
    EXPECT_EQ(g_measure.display_fields[kFieldTestForce].palette, kPaletteGrey);
    EXPECT_EQ(g_measure.display_fields[kFieldTestTravel].palette, kPaletteGrey);
    // A test that ends at its limit shows the start symbol again.
    Stream(60.0f, 6.0f, kReady, kLimitLoad);
    EXPECT_EQ(g_stand.testState, kTestFinished);
    EXPECT_GT(Ink(kPaletteGreen, kRightCell, kBarTop, 106, 32), 20);
    EXPECT_EQ(Ink(kPaletteRed, kRightCell, kBarTop, 106, 32), 0);
}

TEST_F(TestScreenTest, FlippedScreenKeepsTheBarAndMessageBesideTheKeys) {
    PowerOnWith([](SettingsRecord& s) { s.display_flipped = 1; });
    // The start/stop key is soft key 1, shown on the physical left: at the
    // logical right of the flipped bar at the top.
    EXPECT_GT(Ink(kPaletteGreen, kLeftCell, 0, 106, 32), 20);
    Run(1100);
    ASSERT_TRUE(g_stand.testMessageShown);
    EXPECT_GT(CountColour(LcdColourRgb(kRed), 10, 208, 300, 31), 3000);
    Click(kKeyRight);
    EXPECT_EQ(CountColour(LcdColourRgb(kRed), 10, 208, 300, 31), 0);
}

TEST_F(TestScreenTest, WithoutATestModeTheSymbolNeverDrawsOverTheMenu) {
    PowerOnWith([](SettingsRecord& s) { s.test_mode = kTestModeOff; });
    ASSERT_EQ(g_runtime.ScreenState, kScreenMain);
    EXPECT_GT(Ink(kPaletteGreen, kLeftCell, kBarTop, 106, 32), 20) << "the main screen shows the start symbol";
    Click(kKeyMiddle);
    ASSERT_EQ(g_runtime.ScreenState, kScreenMenu);
    const int before = Ink(kPaletteGreen, kLeftCell, kBarTop, 106, 32);
    Stream(0.0f, 0.0f, 0);  // not ready: the symbol is redrawn
    EXPECT_EQ(Ink(kPaletteGreen, kLeftCell, kBarTop, 106, 32), before);
}

}  // namespace
}  // namespace gztest
