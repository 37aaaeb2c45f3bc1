/*
 * Draws and refreshes the stand test screen: live force and travel, the test's target, the unit
 * names, the start/stop key symbol and a red message bar. startTestScreen sets up the display
 * fields once, and updateTestScreen then writes into them on each call. It shows live measurements
 * while a test runs or is stopped, and the stored last_test_result once it is finished. Shared
 * state lives in g_stand. testState picks what is shown and how it is coloured. testInBand,
 * testUnitShown, testMetricShown and linkLostShown remember what was last signalled, so sounds,
 * unit redraws and the link message happen only on a change. testMessageShown keeps the load bar
 * from drawing over the message.
 */
#include "firmware/stand/test_screen.h"

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/measure/units.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_state.h"
#include "firmware/stand/test_modes.h"

namespace {

constexpr uint8_t kValueFont = 1;
constexpr uint8_t kTargetFont = 3;
constexpr uint8_t kUnitFont = 0;
constexpr uint8_t kPaletteBlackOnRed = 8;
constexpr char16_t kGlyphBreakDrop = 25;
constexpr char16_t kGlyphTarget = 26;
constexpr char16_t kGlyphStop = 0x17;
constexpr char16_t kGlyphStart = 0x18;
constexpr float kTravelShownMax = 999.98f;

// Every y position of the layout passes through FlipOffset, so the layout shifts as one when the
// display is flipped.
int16_t Y(int32_t y) { return static_cast<int16_t>(y + FlipOffset()); }

// Gives 0.02 for millimetres or 0.001 for inches, matching the distance resolution of the memory
// views.
float TravelResolution() { return g_runtime.settings.metric_units ? 0.02f : 0.001f; }

const char16_t* TravelUnitName() { return UnitName(g_runtime.settings.metric_units ? kUnitNameMm : kUnitNameIn); }

void DrawGlyphAt(char16_t glyph, int32_t x, int32_t y) {
    const char16_t text[2] = {glyph, 0};
    DrawText(text, static_cast<int16_t>(x), static_cast<int16_t>(y), kTargetFont, kPaletteBlack);
}

// The unit names are fields rather than plain text, so ShowUnits can tell whether they still stand
// as drawn and redraw only on a change.
void SetupUnitFields() {
    SetupField(kFieldForceUnit, 250, Y(76), 4, kFieldText, kAlignText, 0.0f, kUnitFont, kPaletteBlack);
    SetupField(kFieldTravelUnit, 250, Y(134), 4, kFieldText, kAlignText, 0.0f, kUnitFont, kPaletteBlack);
}

// LOAD shows target_load in the force unit, DIST shows target_distance in the travel unit, and
// BREAK shows the drop percent as an integer; any other mode draws no target. The glyph's y comes
// straight from the flip state, not through Y.
void DrawTarget() {
    const SettingsRecord& s = g_runtime.settings;
    const bool flipped = g_runtime.display_flip_active != 0;
    switch (s.test_mode) {
        case kTestModeLoad:
            SetupField(kFieldTarget, 155, Y(19), 7, kFieldForce, kAlignRight, UnitResolution(), kTargetFont,
                       kPaletteBlack);
            DrawText(UnitName(g_measure.g_unit), 260, Y(13), kUnitFont, kPaletteBlack);
            SetFieldFloat(kFieldTarget, s.target_load);
            DrawGlyphAt(kGlyphTarget, 130, flipped ? 55 : 20);
            break;
        case kTestModeDist:
            SetupField(kFieldTarget, 155, Y(21), 7, kFieldDistance, kAlignRight, TravelResolution(), kTargetFont,
                       kPaletteBlack);
            DrawText(TravelUnitName(), 260, Y(15), kUnitFont, kPaletteBlack);
            SetFieldFloat(kFieldTarget, s.target_distance);
            DrawGlyphAt(kGlyphTarget, 135, flipped ? 55 : 20);
            break;
        case kTestModeBreak:
            SetupField(kFieldTarget, 175, Y(21), 7, kFieldInteger, kAlignRight, 1.0f, kTargetFont, kPaletteBlack);
            DrawText(u"%", 290, Y(15), kUnitFont, kPaletteBlack);
            SetFieldInt(kFieldTarget, SaturateToInt32(s.break_drop_percent));
            DrawGlyphAt(kGlyphBreakDrop, 220, flipped ? 54 : 19);
            break;
        default: break;
    }
}

// Both bounds are inclusive: a value equal to low or high counts as inside.
bool Outside(float v, float low, float high) { return v < low || v > high; }

// Colours the finished result against the tolerance band; true when it is
// inside (also when there is no verdict).
bool ColourResult(float force, float travel) {
    const SettingsRecord& s = g_runtime.settings;
    // Only a finished result with tolerance enabled gets a verdict, and running or stopped values
    // keep the palettes the caller set. Force and travel are each checked against their own band,
    // and either one outside fails the result.
    if (!s.tolerance_enabled || g_stand.testState != kTestFinished) return true;
    const bool forceOut = Outside(force, s.load_tolerance_low, s.load_tolerance_high);
    const bool travelOut = Outside(travel, s.dist_tolerance_low, s.dist_tolerance_high);
    SetFieldPalette(kFieldTestForce, forceOut ? kPaletteRed : kPaletteBlack);
    SetFieldPalette(kFieldTestTravel, travelOut ? kPaletteRed : kPaletteBlack);
    return !forceOut && !travelOut;
}

// Sounds only on a transition: coming back into the band requests sound 1, and leaving it requests
// tolerance_sound_ms. testInBand starts true and an absent verdict counts as inside, so the screen
// stays silent until a finished result falls outside.
void SoundVerdict(bool inBand) {
    StandState& s = g_stand;
    if (inBand && !s.testInBand) {
        RequestSound(1);
        s.testInBand = true;
    } else if (!inBand && s.testInBand) {
        RequestSound(static_cast<uint32_t>(g_runtime.settings.tolerance_sound_ms));
        s.testInBand = false;
    }
}

void ShowUnits() {
    StandState& s = g_stand;
    // The cleared area starts at x 260, to the right of the values, and covers both unit names.
    if (g_measure.g_unit != s.testUnitShown) {
        LcdFillRect(260, 80, 60, 90, kWhite);
        // The fill went over both names; draw them whole, not only where
        // their characters changed.
        ForgetFieldDrawing(kFieldForceUnit);
        ForgetFieldDrawing(kFieldTravelUnit);
    }
    // The names change only with the unit or the setting (a language or a
    // user unit is chosen in the menu, which sets the fields up afresh):
    // while both stand as drawn, looking them up again would change nothing.
    const int32_t metric = g_runtime.settings.metric_units ? 1 : 0;
    if (g_measure.g_unit == s.testUnitShown && metric == s.testMetricShown && FieldShownAsItStands(kFieldForceUnit) &&
        FieldShownAsItStands(kFieldTravelUnit)) {
        return;
    }
    SetFieldText(kFieldForceUnit, UnitName(g_measure.g_unit));
    SetFieldText(kFieldTravelUnit, TravelUnitName());
    s.testUnitShown = g_measure.g_unit;
    s.testMetricShown = metric;
}

// The message appears once when the link is lost and is dismissed once when the link returns, so
// it is not redrawn on every update. Dismissal clears the bar whatever message it holds.
void WatchLink() {
    StandState& s = g_stand;
    const bool lost = StandLinkLost();
    if (lost && !s.linkLostShown) {
        showTestMessage(kTextNoStandLink);
        s.linkLostShown = true;
    } else if (!lost && s.linkLostShown) {
        dismissTestMessage();
        s.linkLostShown = false;
    }
}

}  // namespace

// testState is set to Stopped on every opening, so the display and the start key begin greyed and
// showing start. The fields set up here must exist before updateTestScreen writes into them.
void startTestScreen() {
    g_runtime.ScreenState = kScreenTest;
    g_stand.testState = kTestStopped;
    LcdClear(kWhite);
    drawSoftkey(kSoftkeyLeft);
    drawSoftkey(kSoftkeyRight);
    drawBatteryOutline();
    SetupField(kFieldTestForce, 50, Y(62), 7, kFieldForce, kAlignRight, UnitResolution(), kValueFont,
               kPaletteBlack);
    DrawText(u"L", 10, Y(62), kValueFont, kPaletteBlack);
    SetupField(kFieldTestTravel, 50, Y(121), 7, kFieldDistance, kAlignRight, TravelResolution(), kValueFont,
               kPaletteBlack);
    DrawText(u"D", 10, Y(121), kValueFont, kPaletteBlack);
    SetupUnitFields();
    DrawTarget();
    DrawMenuSymbol();
    drawSoftkeyBar();
    drawLoadBarFrame();
    drawStartStopSymbol();
}

void updateTestScreen() {
    // While the menu is open it owns the display, so nothing is drawn over it.
    if (g_runtime.menu_open) return;
    const StandState& s = g_stand;
    float force = g_measure.force.net;
    float travel = g_measure.travel.distanceRel;
    // A finished test shows its stored result in black, which ColourResult may turn red. Live
    // values are dark grey when stopped and grey when running.
    if (s.testState == kTestFinished) {
        force = g_runtime.last_test_result.firstValue;
        travel = g_runtime.last_test_result.secondValue;
        SetFieldPalette(kFieldTestForce, kPaletteBlack);
        SetFieldPalette(kFieldTestTravel, kPaletteBlack);
    } else {
        const uint8_t palette = s.testState == kTestStopped ? kPaletteDarkGrey : kPaletteGrey;
        SetFieldPalette(kFieldTestForce, palette);
        SetFieldPalette(kFieldTestTravel, palette);
    }
    SoundVerdict(ColourResult(force, travel));

    // A force beyond plus or minus capacity shows the overload text: with a capacity of 500, 500
    // is still shown and 500.1 is not. Travel beyond plus or minus 999.98 is handled the same way.
    const float capacity = CapacityNewtons();
    if (force > capacity || force < -capacity) {
        SetFieldText(kFieldTestForce, kOverloadText);
    } else {
        SetFieldFloat(kFieldTestForce, force);
    }
    if (travel >= -kTravelShownMax && travel <= kTravelShownMax) {
        SetFieldFloat(kFieldTestTravel, travel);
    } else {
        SetFieldText(kFieldTestTravel, kOverloadText);
    }

    ShowUnits();
    WatchLink();
    // The markers take peaks as fractions of capacity, and the bar takes a percentage with its
    // sign flipped: a current of -250 at capacity 500 gives 50. All three are skipped while a
    // message covers the area.
    if (!g_stand.testMessageShown) {
        drawTensionMarker(g_measure.force.peakTens / capacity, false);
        drawCompressionMarker(g_measure.force.peakComp / capacity, false);
        drawLoadBar(-(g_measure.force.current / capacity * 100.0f));
    }
    drawBatteryLevel(static_cast<int32_t>(BatteryPercent()));
}

void testScreenKey(uint8_t keyCode) {
    // While a message is shown, keys up to BottomPressed only dismiss it, and every key is
    // consumed without reaching the soft keys or the menu.
    if (g_stand.testMessageShown) {
        if (keyCode <= BottomPressed) dismissTestMessage();
        return;
    }
    // Soft keys run their configured actions first; only keys they do not take reach the menu and
    // zero cases below.
    if (RunSoftkeyOfKey(keyCode)) return;
    switch (keyCode) {
        case MiddlePressed:
            LcdClear(kWhite);
            EnterMenu();
            break;
        case BottomPressed:
            // Zeroes the gauge reading and asks the stand to zero its travel, so both displayed
            // values restart together.
            ZeroReading();
            SendStandCommand(kStandZeroTravel, 0.0f, 0.0f, 0.0f);
            break;
        default: break;
    }
}

// The symbol goes on whichever soft key holds kActionStartStop, with the left key taking
// precedence; if neither holds it, nothing is drawn. On the test screen it shows stop in red while
// a test runs and start in green otherwise.
void drawStartStopSymbol() {
    const SettingsRecord& s = g_runtime.settings;
    const bool left = s.softkey1_action == kActionStartStop;
    if (!left && s.softkey2_action != kActionStartStop) return;
    const int32_t cell = left ? kSoftkeyLeft : kSoftkeyRight;
    const char16_t start[2] = {kGlyphStart, 0};
    if (g_runtime.ScreenState == kScreenTest) {
        const bool running = g_stand.testState == kTestRunning;
        const char16_t stop[2] = {kGlyphStop, 0};
        drawSoftkeyText(cell, running ? stop : start, kTargetFont, running ? kPaletteRed : kPaletteGreen);
    }
    // With no test mode the key can only start; the symbol is drawn only
    // where soft keys are shown, never over the menu or another page.
    if (s.test_mode == kTestModeOff && (g_runtime.ScreenState == kScreenMain || g_runtime.ScreenState == kScreenTest)) {
        drawSoftkeyText(cell, start, kTargetFont, kPaletteGreen);
    }
}

void showTestMessage(uint32_t textId) {
    // The bar's y is chosen from the flip state directly, at 173 or 208. Setting testMessageShown
    // afterwards stops updateTestScreen from drawing the load bar over it.
    const int32_t y = g_runtime.display_flip_active ? 208 : 173;
    LcdFillRect(10, y, 300, 31, kRed);
    const char16_t* text = GetTagText(textId);
    const int32_t x = 160 - TextWidth(text, kUnitFont) / 2;
    DrawText(text, static_cast<int16_t>(x), static_cast<int16_t>(y), kUnitFont, kPaletteBlackOnRed);
    g_stand.testMessageShown = true;
}

// Clears the bar and redraws the load bar frame it had covered; the bar's contents come back on
// the next update now that testMessageShown is false.
void dismissTestMessage() {
    LcdFillRect(10, Y(173), 300, 31, kWhite);
    g_stand.testMessageShown = false;
    drawLoadBarFrame();
}
