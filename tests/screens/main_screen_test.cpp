/*
 * Drives the main screen through the fixture, either by setting a force and ticking or clicking
 * keys, or by calling single drawing functions, then checks field texts, palettes, pixels, sound
 * counts, stored settings and transmitted bytes. It covers live and peak readouts, overload and
 * tolerance display, the tolerance tone, marker and load bar geometry, the flipped layout, each
 * soft key action, and redraw economy. Looping tests must reset the globals they changed before
 * the next PowerOnWith.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/screens_state.h"
#include "firmware/widgets/widgets_state.h"
#include "screens/screen_fixture.h"

namespace gztest {
namespace {

using MainScreenTest = ScreenTest;

// After 100, -20 and 50 the main field shows the latest force while the upper and lower panels
// keep the highest tension and the deepest compression; the ~ sign marks the negative value, as
// the overload cases also show.
TEST_F(MainScreenTest, RealtimeShowsTheNetForceAndBothPeaks) {
    PowerOnWith();
    SetForce(100.0f);
    Tick();
    SetForce(-20.0f);
    Tick();
    SetForce(50.0f);
    Tick();
    EXPECT_EQ(FieldText(kFieldMain), "+#50.00");
    EXPECT_EQ(FieldText(kFieldPanelUpper), "+100.00");
    EXPECT_EQ(FieldText(kFieldPanelLower), "~#20.00");
    EXPECT_EQ(g_screens.main.PeakPanelLayout, 0);
}

// In a peak mode the main field holds the one peak the mode tracks, -20 for compression and 100
// for tension, and the single panel shows the live 50.
TEST_F(MainScreenTest, PeakModesShowTheirPeakAndTheLiveForce) {
    const struct {
        int32_t mode;
        const char* main;
        const char* panel;
    } cases[] = {{kModePeakComp, "~#20.00", "+#50.00"}, {kModePeakTens, "+100.00", "+#50.00"}};
    for (const auto& c : cases) {
        PowerOnWith([&](SettingsRecord& s) { s.mode = c.mode; });
        ResetSliderExtremes();
        for (float f : {100.0f, -20.0f, 50.0f}) {
            SetForce(f);
            Tick();
        }
        EXPECT_EQ(FieldText(kFieldMain), c.main) << c.mode;
        EXPECT_EQ(FieldText(kFieldPanelSingle), c.panel) << c.mode;
        EXPECT_EQ(g_screens.main.PeakPanelLayout, 1);
        g_runtime.ScreenState = kScreenMain;
        g_runtime.device_off = 0;
        LcdClear(kWhite);
    }
}

TEST_F(MainScreenTest, OverloadTextOnlyBeyondTheCapacity) {
    PowerOnWith();
    const struct {
        float current;
        const char* want;
    } cases[] = {{500.0f, "+500.00"}, {500.01f, " ______"}, {-500.0f, "~500.00"}, {-500.01f, " ______"}};
    for (const auto& c : cases) {
        g_measure.force.current = c.current;
        g_measure.force.net = c.current;
        updateMainScreen();
        EXPECT_EQ(FieldText(kFieldMain), c.want) << c.current;
    }
}

struct ToleranceCase {
    float limit1;
    float limit2;
    float value;
    uint8_t palette;
};

TEST_F(MainScreenTest, ToleranceBandIncludesItsLimitsInEitherOrder) {
    const ToleranceCase cases[] = {
        {2, 5, 2.0f, kPaletteBlack}, {2, 5, 5.0f, kPaletteBlack}, {2, 5, 5.01f, kPaletteRed},
        {5, 2, 1.99f, kPaletteRed},  {5, 2, 3.0f, kPaletteBlack},
    };
    PowerOnWith([](SettingsRecord& s) { s.tolerance_enabled = 1; });
    for (const auto& c : cases) {
        g_runtime.settings.load_tolerance_low = c.limit1;
        g_runtime.settings.load_tolerance_high = c.limit2;
        g_measure.force.current = g_measure.force.net = c.value;
        updateMainScreen();
        EXPECT_EQ(g_measure.display_fields[kFieldMain].palette, c.palette)
            << c.limit1 << ".." << c.limit2 << ": " << c.value;
    }
}

// The sound count rises by exactly one per crossing over 500 ms, so staying outside does not
// repeat the tone; coming back plays again with a 1 ms duration, which replaces the 250 ms one.
TEST_F(MainScreenTest, LeavingTheBandSoundsOnceAndComingBackCutsTheTone) {
    PowerOnWith([](SettingsRecord& s) {
        s.tolerance_enabled = 1;
        s.load_tolerance_low = 2.0f;
        s.load_tolerance_high = 5.0f;
        s.tolerance_sound_ms = 250;
    });
    SetForce(3.0f);
    Run(200);
    const size_t before = Sounds();
    SetForce(8.0f);
    Run(500);
    EXPECT_EQ(Sounds(), before + 1);
    EXPECT_EQ(g_runtime.sound_duration_ms.load(), 250u);
    SetForce(3.0f);
    Run(500);
    EXPECT_EQ(Sounds(), before + 2);
    EXPECT_EQ(g_runtime.sound_duration_ms.load(), 1u);
}

// tolerance_sound_ms keeps its power-on value, so the field goes red at 8 while no sound is
// counted.
TEST_F(MainScreenTest, NoToneWhenTheToleranceSoundIsNone) {
    PowerOnWith([](SettingsRecord& s) {
        s.tolerance_enabled = 1;
        s.load_tolerance_high = 5.0f;
    });
    const size_t before = Sounds();
    SetForce(8.0f);
    Run(300);
    EXPECT_EQ(Sounds(), before);
    EXPECT_EQ(g_measure.display_fields[kFieldMain].palette, kPaletteRed);
}

// With the band -10..10, the past 30 keeps the upper peak panel red while the live 0 and the lower
// peak stay black, so each field is judged on its own value.
TEST_F(MainScreenTest, PanelPeaksTurnRedOnTheirOwn) {
    PowerOnWith([](SettingsRecord& s) {
        s.tolerance_enabled = 1;
        s.load_tolerance_low = -10.0f;
        s.load_tolerance_high = 10.0f;
    });
    SetForce(30.0f);
    Tick();
    SetForce(0.0f);
    Tick();
    EXPECT_EQ(g_measure.display_fields[kFieldMain].palette, kPaletteBlack);
    EXPECT_EQ(g_measure.display_fields[kFieldPanelUpper].palette, kPaletteRed);
    EXPECT_EQ(g_measure.display_fields[kFieldPanelLower].palette, kPaletteBlack);
}

// Both markers share one mapping, x = 156 + 150 * fraction clamped to 6..306, so 0.5 gives 231 and
// 2 or -5 stop at the ends.
TEST_F(MainScreenTest, MarkersStopAtTheEndsOfTheBar) {
    PowerOnWith();
    const struct {
        float fraction;
        int32_t x;
    } cases[] = {{0.0f, 156}, {1.0f, 306}, {2.0f, 306}, {-1.0f, 6}, {-5.0f, 6}, {0.5f, 231}};
    for (const auto& c : cases) {
        drawTensionMarker(c.fraction, false);
        drawCompressionMarker(c.fraction, false);
        EXPECT_EQ(g_widgets.tensionMarkerX, c.x) << c.fraction;
        EXPECT_EQ(g_widgets.compressionMarkerX, c.x) << c.fraction;
    }
}

// The argument is negated, so a negative drawLoadBar value fills rightward from x 161 and a
// positive one leftward from 159, with column 160 always black. Up to 75 is green, above 75
// yellow, from 90 red, and 150 is drawn red like 100.
TEST_F(MainScreenTest, LoadBarColourFollowsThePercentage) {
    PowerOnWith();
    const struct {
        float percent;
        int32_t x;
        uint8_t colour;
    } cases[] = {
        {75.0f, 161, kGreen}, {75.1f, 161, kYellow}, {89.9f, 161, kYellow}, {90.0f, 161, kRed},
        {-75.1f, 159, kYellow}, {-100.0f, 11, kRed}, {-150.0f, 11, kRed}, {100.0f, 308, kRed},
    };
    for (const auto& c : cases) {
        drawLoadBar(-c.percent);
        EXPECT_EQ(LcdGetPixel(c.x, 189), LcdColourRgb(c.colour)) << c.percent;
        EXPECT_EQ(LcdGetPixel(160, 189), LcdColourRgb(kBlack)) << "centre line";
    }
    // At half scale the fill covers 74 columns, 161 to 234, and the earlier full right bar is
    // wiped from 235 on.
    drawLoadBar(-50.0f);
    EXPECT_EQ(LcdGetPixel(161 + 73, 189), LcdColourRgb(kGreen));
    EXPECT_EQ(LcdGetPixel(161 + 74, 189), LcdColourRgb(kWhite));
    EXPECT_EQ(LcdGetPixel(159, 189), LcdColourRgb(kWhite));
}

TEST_F(MainScreenTest, FlippedLayoutPutsTheBarOnTopAndSwapsTheSoftKeys) {
    PowerOnWith([](SettingsRecord& s) {
        s.display_flipped = 1;
        s.softkey1_action = kActionSave;
        s.softkey2_action = kActionMode;
    });
    // Flipped, the soft key bar frame sits near the top and the bottom edge is empty; the mode and
    // count then tell which action each physical key ran.
    EXPECT_EQ(LcdGetPixel(50, 33), LcdColourRgb(kBlack)) << "soft key bar frame at y 33";
    EXPECT_EQ(LcdGetPixel(50, 207), LcdColourRgb(kWhite));
    EXPECT_EQ(LcdGetPixel(10, 184 + 35), LcdColourRgb(kBlack)) << "load bar frame 35 lower";
    Click(kKeyLeft);  // the physical left key serves SOFTKEY 2: MODE
    EXPECT_EQ(g_runtime.settings.mode, kModePeakComp);
    EXPECT_EQ(g_runtime.settings.memory_count, 0);
    Click(kKeyRight);  // SOFTKEY 1: SAVE
    EXPECT_EQ(g_runtime.settings.memory_count, 1);
}

// Each press moves to the next unit index and wraps; the start is index 2, where a full cycle
// ends. Index 5 appears only with a nonzero user factor and index 4 only on cell 5, so cell 6 goes
// 3, 0, 1, 2.
TEST_F(MainScreenTest, UnitsKeySkipsGramsOnLargeCellsAndAnUnsetUserUnit) {
    const struct {
        int cell;
        float userFactor;
        std::vector<int> units;  // g_unit after each press, from N
    } cases[] = {
        {5, 0.0f, {3, 4, 0, 1, 2}},
        {5, 2.0f, {3, 4, 5, 0, 1, 2}},
        {6, 0.0f, {3, 0, 1, 2}},
        {7, 3.0f, {3, 5, 0}},
    };
    for (const auto& c : cases) {
        PowerOnWith([&](SettingsRecord& s) {
            s.user_unit_factor = c.userFactor;
            s.softkey1_action = kActionUnits;
        });
        g_measure.g_cell_id = c.cell;
        for (int want : c.units) {
            Click(kKeyLeft);
            EXPECT_EQ(g_measure.g_unit, want) << "cell " << c.cell;
            EXPECT_EQ(g_runtime.settings.unit, kUnitMenuIds[want]);
        }
        EXPECT_EQ(g_runtime.settings.metric_units, 1);
    }
}

// From the power-on mode, model 0 runs through 1014, 1015, 1016 and back to 1013, while model 1
// leaves out 1016 and wraps after 1015.
TEST_F(MainScreenTest, ModeKeyCyclesAverageOnlyOnTheGza) {
    for (uint8_t m : {uint8_t{0}, uint8_t{1}}) {
        PowerOnWith();
        g_runtime.model = m;
        std::vector<int32_t> seen;
        for (int i = 0; i < 4; ++i) {
            Click(kKeyRight);
            seen.push_back(g_runtime.settings.mode);
        }
        const std::vector<int32_t> gza = {1014, 1015, 1016, 1013};
        const std::vector<int32_t> gzb = {1014, 1015, 1013, 1014};
        EXPECT_EQ(seen, m == 0 ? gza : gzb) << "model " << int(m);
    }
}

TEST_F(MainScreenTest, ModeKeyDoesNothingInATestMode) {
    PowerOnWith();
    g_runtime.settings.test_mode = 1053;
    cycleMode();
    EXPECT_EQ(g_runtime.settings.mode, kModeRealtime);
}

TEST_F(MainScreenTest, DataKeySendsTheLineByteExact) {
    gzhost::HostOptions options;
    options.dataDir = dataDir;
    options.dataOutPath = dataDir + "/out.txt";
    // The old host is detached before the assignment destroys it, and the new one, which writes
    // transmitted data to out.txt, is attached only once built.
    platform::SetHost(nullptr);
    host = std::make_unique<TestHost>(options);
    platform::SetHost(host.get());
    PowerOnWith([](SettingsRecord& s) {
        s.softkey1_action = kActionData;
        s.xmit_units = 1;
        s.xmit_tolerance = 1;
        s.tolerance_enabled = 1;
        s.load_tolerance_low = 10.0f;
        s.load_tolerance_high = 20.0f;
    });
    SetForce(12.5f);
    Tick();
    Click(kKeyLeft);
    host.reset();  // closes the data output
    platform::SetHost(nullptr);
    // Binary mode keeps the CR LF ending unchanged.
    std::ifstream in(dataDir + "/out.txt", std::ios::binary);
    const std::string sent{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With units and tolerance transmitted, 12.5 in the 10..20 band gives the value, the unit,
    // both limits and a final field, tab-separated, the number right-aligned in seven characters.
    EXPECT_EQ(sent, "  12.50\tN  \t  10.00\t  20.00\t \r\n");
}

// In average mode both keys are ignored until AverageState reaches kAverageResult; then they use
// force.average rather than the net force, and the text sent is the padded value alone.
TEST_F(MainScreenTest, DataAndSaveWaitForTheAverageResult) {
    PowerOnWith([](SettingsRecord& s) {
        s.mode = kModeAverage;
        s.softkey1_action = kActionData;
        s.softkey2_action = kActionSave;
    });
    Click(kKeyLeft);
    Click(kKeyRight);
    EXPECT_TRUE(host->Transmitted().empty());
    EXPECT_EQ(g_runtime.settings.memory_count, 0);
    g_screens.average.AverageState = kAverageResult;
    g_measure.force.average = 4.0f;
    Click(kKeyLeft);
    Click(kKeyRight);
    ASSERT_EQ(host->Transmitted().size(), 1u);
    EXPECT_EQ(host->Transmitted()[0], "   4.00");
    ASSERT_EQ(g_runtime.settings.memory_count, 1);
    EXPECT_EQ(g_runtime.memory[0].firstValue, 4.0f);
    EXPECT_EQ(g_runtime.memory[0].readingKind, 0u);
}

TEST_F(MainScreenTest, SaveDropsTheOldestReadingWhenFull) {
    PowerOnWith([](SettingsRecord& s) { s.softkey1_action = kActionSave; });
    g_runtime.model = 1;  // GZB: 50 readings
    // 51 saves of 0 through 50 overflow the 50 slots by one, so 0 is dropped; LoadMemory reads the
    // stored memory back before the check.
    for (int i = 0; i < 51; ++i) {
        g_measure.force.net = static_cast<float>(i);
        saveReading(kSoftkeyLeft);
    }
    EXPECT_EQ(g_runtime.settings.memory_count, 50);
    LoadMemory();
    EXPECT_EQ(g_runtime.memory[0].firstValue, 1.0f);
    EXPECT_EQ(g_runtime.memory[49].firstValue, 50.0f);
}

// 60 is refused and 40 accepted, matching 10% of the 500 capacity the overload test shows; a
// refused zero leaves the tare offset and the average run untouched.
TEST_F(MainScreenTest, ZeroKeyIsRefusedBeyondTenPercent) {
    PowerOnWith([](SettingsRecord& s) { s.mode = kModeAverage; });
    SetForce(60.0f);
    Tick();
    Click(kKeyBottom);
    EXPECT_EQ(g_measure.force.tareOffset, 0.0f);
    EXPECT_EQ(g_screens.average.AverageState, kAverageIdle);
    SetForce(40.0f);
    Tick();
    Click(kKeyBottom);
    EXPECT_NE(g_measure.force.tareOffset, 0.0f);
    EXPECT_NE(g_screens.average.AverageState, kAverageIdle);
}

// A steady reading draws nothing: the fields, the markers, the load bar and
// the battery all stand as the last tick left them.
TEST_F(MainScreenTest, SteadyForceDrawsNothing) {
    // Tolerance is on so the palette check also runs each tick; 500 ms at a constant 37 lets every
    // part settle before pixel writes are counted.
    PowerOnWith([](SettingsRecord& s) { s.tolerance_enabled = 1; s.load_tolerance_high = 50.0f; });
    SetForce(37.0f);
    Run(500);
    const uint64_t start = host->PixelWrites();
    Tick();
    EXPECT_EQ(host->PixelWrites() - start, 0u);

    // The counter must move for a changed force, so the zero above is not due to drawing being
    // off.
    SetForce(41.0f);
    const uint64_t before = host->PixelWrites();
    Tick();
    EXPECT_GT(host->PixelWrites() - before, 0u) << "a moving force redraws its digits";
}

// The load bar and the battery are not drawn while they stand as drawn; a
// stripe painted over either, by the firmware's own drawing or by the host,
// is drawn over at the next tick.
struct PaintedOverCase {
    const char* name;
    bool byHost;
    int32_t x, y, width, height;  // logical display pixels
};

TEST_F(MainScreenTest, APartPaintedOverIsDrawnAgainAtTheNextTick) {
    const PaintedOverCase cases[] = {
        {"load bar, firmware", false, 40, 186, 200, 3},
        {"load bar, host", true, 40, 186, 200, 3},
        {"battery, firmware", false, 36, 25, 30, 4},
        {"battery, host", true, 36, 25, 30, 4},
        {"charge glyph, host", true, 11, 21, 6, 6},
    };
    for (const PaintedOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        host->RepaintPicture();  // each case from power-on
        PowerOnWith();
        SetForce(37.0f);
        Run(500);
        const std::vector<uint32_t> steady = host->DisplayPixels();
        // The host stripe uses face coordinates, hence the display offsets, and a raw RGB colour;
        // the firmware stripe uses logical coordinates and a palette colour.
        if (c.byHost) {
            host->FillFaceRect(platform::kDisplayLeft + c.x, platform::kDisplayTop + c.y, c.width, c.height, 0xFF00FF);
        } else {
            LcdFillRect(c.x, c.y, c.width, c.height, kBlue);
        }
        // Without this, an equal picture after the tick would prove nothing was redrawn.
        ASSERT_NE(host->DisplayPixels(), steady);
        Tick();
        EXPECT_EQ(host->DisplayPixels(), steady);
    }
}

}  // namespace
}  // namespace gztest
