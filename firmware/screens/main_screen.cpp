/*
 * Draws and refreshes the main measuring screen. startMainScreen clears the display, sets up the
 * main, COF and panel fields and draws the fixed graphics for the current mode. updateMainScreen
 * then runs once a tick: it resets the field colours, picks the values for the mode, colours
 * values outside the tolerance band, steps the blink, shows either the COF results or the main
 * value, and fills the peak panel in the layout that drawPeakPanel last recorded. mainScreenKey
 * maps the keys to softkeys, the menu and the zero, which also arms an AVERAGE run; the run's
 * progress comes from g_screens.average, which average_mode.cpp advances.
 */
#include "firmware/screens/main_screen.h"

#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/screens_state.h"

namespace {

constexpr uint32_t kBlinkPhaseMs = 200;
constexpr uint8_t kMainFont = 2;
constexpr uint8_t kCofFont = 1;
constexpr uint8_t kPanelFont = 3;
// The three panel fields differ only in position; each shows force at the unit's resolution.
void SetupForceField(int field, int32_t x, int32_t y, uint8_t font) {
    SetupField(field, x, static_cast<int16_t>(y), 7, kFieldForce, kAlignRight, UnitResolution(), font,
               kPaletteBlack);
}

// f is the flip offset added to every y, so the symbol follows the display when it is flipped.
void DrawModeSymbol(int32_t f) {
    // The symbol's line runs towards the right edge; only what is on the
    // display is drawn.
    constexpr int32_t kLineLength = kLcdWidth - 50;
    switch (g_runtime.settings.mode) {
        case kModePeakComp:
            LcdTriangle(50, 165 + f, 25, 0);
            LcdHLine(50, 165 + f, kLineLength, kBlack);
            drawCompressionMarker(g_measure.force.peakComp / CapacityNewtons(), true);
            break;
        case kModePeakTens:
            LcdTriangle(50, 75 + f, 20, 180);
            LcdHLine(50, 75 + f, kLineLength, kBlack);
            drawTensionMarker(g_measure.force.peakTens / CapacityNewtons(), true);
            break;
        case kModeAverage:
            if (!g_runtime.settings.cof_enabled) {
                // Three one-pixel lines at y 78..80 make a bar 3 px thick; with COF on the area is
                // left for the COF fields.
                for (int32_t y = 78; y <= 80; ++y) LcdHLine(22, y + f, 30, kBlack);
            }
            break;
        default: break;
    }
}

bool OutsideLoadBand(float v) {
    const float a = g_runtime.settings.load_tolerance_low;
    const float b = g_runtime.settings.load_tolerance_high;
    // A crafted record may hold the limits the wrong way round.
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    // The limits themselves count as inside: with low 5 and high 10, both 5 and 10 pass and 12
    // fails.
    return v < low || v > high;
}

// The values one tick shows: the big main figure, the two panel rows and the time for panel layout
// 2.
struct ShownValues {
    float main = 0.0f;
    float upper = 0.0f;
    float lower = 0.0f;
    int32_t timeMs = 0;
};

ShownValues ChooseValues() {
    const ForceReading& r = g_measure.force;
    ShownValues v;
    switch (g_runtime.settings.mode) {
        case kModeRealtime:
            v = {r.net, r.netPeakTens, r.netPeakComp, 0};
            break;
        case kModePeakComp:
            v = {r.netPeakComp, r.net, 0.0f, 0};
            break;
        case kModePeakTens:
            v = {r.netPeakTens, r.net, 0.0f, 0};
            break;
        case kModeAverage:
            // While a run is in progress the main figure is the running mean, or the start force
            // while waiting, drawn grey.
            v.main = r.average;
            v.upper = r.netPeakTens;
            if (g_screens.average.shortfallOccurred) {
                v.timeMs = static_cast<int32_t>(g_screens.average.shortfallElapsedMs);
                SetFieldPalette(kFieldPanelLower, kPaletteRed);
            }
            if (g_screens.average.AverageState == kAverageDelay) {
                // During the delay the main figure follows the peak in the start force's
                // direction.
                v.main = g_runtime.settings.average_start_force > 0.0f ? r.netPeakTens : r.netPeakComp;
            }
            if (g_screens.average.AverageState == kAverageResult) {
                v.lower = r.netPeakComp;
            } else {
                SetFieldPalette(kFieldMain, kPaletteGrey);
                v.upper = r.net;
                // Time left to the current deadline; once the deadline has passed the unsigned
                // difference read as signed goes negative.
                v.timeMs = static_cast<int32_t>(g_screens.average.phaseEndMs - TickClockMs());
            }
            break;
        default: break;
    }
    return v;
}

// Tones only on changes: with a band of 5..10, a main value moving from 8 to 12 turns red and
// sounds once, and further ticks at 12 stay red without a tone.
void CheckTolerance(float mainValue) {
    if (!g_runtime.settings.tolerance_enabled) return;
    if (OutsideLoadBand(mainValue)) {
        SetFieldPalette(kFieldMain, kPaletteRed);
        if (g_screens.main.toleranceInBand) {
            RequestSound(static_cast<uint32_t>(g_runtime.settings.tolerance_sound_ms));
            g_screens.main.toleranceInBand = false;
        }
    } else if (!g_screens.main.toleranceInBand) {
        // A 1 ms request cuts short a tolerance tone still playing.
        RequestSound(1);
        g_screens.main.toleranceInBand = true;
    }
    // Each panel value is coloured on its own, whichever layout is showing.
    if (OutsideLoadBand(g_measure.force.netPeakComp)) SetFieldPalette(kFieldPanelLower, kPaletteRed);
    if (OutsideLoadBand(g_measure.force.netPeakTens)) SetFieldPalette(kFieldPanelUpper, kPaletteRed);
    if (OutsideLoadBand(g_measure.force.net)) SetFieldPalette(kFieldPanelSingle, kPaletteRed);
}

void Blink() {
    // With blinking off the value is always shown, so a blink stopped mid-phase never leaves the
    // field blank.
    if (!g_screens.main.blinkActive) {
        g_screens.main.blinkVisible = true;
        return;
    }
    const uint32_t now = TickClockMs();
    // Wrap-safe test; the value toggles every 200 ms, giving a period of 400 ms.
    if (static_cast<int32_t>(now - g_screens.main.nextBlinkMs) > 0) {
        g_screens.main.nextBlinkMs = now + kBlinkPhaseMs;
        g_screens.main.blinkVisible = !g_screens.main.blinkVisible;
    }
}

// Only in AVERAGE with COF on and no run in progress; then the coefficients replace the main
// value.
bool ShowCofResults() {
    if (g_runtime.settings.mode != kModeAverage || !g_runtime.settings.cof_enabled) return false;
    if (g_screens.average.AverageState != kAverageIdle && g_screens.average.AverageState != kAverageResult)
        return false;
    if (g_runtime.settings.tolerance_enabled) {
        const SettingsRecord& s = g_runtime.settings;
        // The kinetic coefficient is judged against the distance tolerance limits and the static
        // one against the load limits, with no reordering of the limits.
        const bool kineticOut =
            g_screens.average.cofKinetic > s.dist_tolerance_high || g_screens.average.cofKinetic < s.dist_tolerance_low;
        const bool staticOut =
            g_screens.average.cofStatic > s.load_tolerance_high || g_screens.average.cofStatic < s.load_tolerance_low;
        SetFieldPalette(kFieldCofKinetic, kineticOut ? kPaletteRed : kPaletteBlack);
        SetFieldPalette(kFieldCofStatic, staticOut ? kPaletteRed : kPaletteBlack);
    }
    SetFieldFloat(kFieldCofStatic, g_screens.average.cofStatic);
    SetFieldFloat(kFieldCofKinetic, g_screens.average.cofKinetic);
    // Only the recorded layout is set, with nothing redrawn, so ShowPanel fills the single row.
    g_screens.main.PeakPanelLayout = 1;
    return true;
}

void ShowMainValue(float mainValue) {
    const float capacity = CapacityNewtons();
    if (!g_screens.main.blinkVisible) {
        BlankField(kFieldMain);
    } else if (g_measure.force.current > capacity || g_measure.force.current < -capacity) {
        SetFieldText(kFieldMain, kOverloadText);
    } else {
        SetFieldFloat(kFieldMain, mainValue);
    }
}

// Markers take the peaks as a fraction of capacity: a tension peak of 250 at capacity 500 gives
// 0.5.
void DrawMarkers() {
    const float capacity = CapacityNewtons();
    const int32_t mode = g_runtime.settings.mode;
    if (mode == kModeRealtime || mode == kModeAverage) {
        drawTensionMarker(g_measure.force.peakTens / capacity, false);
        drawCompressionMarker(g_measure.force.peakComp / capacity, false);
    } else if (mode == kModePeakComp) {
        drawCompressionMarker(g_measure.force.peakComp / capacity, false);
    } else if (mode == kModePeakTens) {
        drawTensionMarker(g_measure.force.peakTens / capacity, false);
    }
}

void ShowPanel(const ShownValues& v) {
    switch (g_screens.main.PeakPanelLayout) {
        case 0:
            SetFieldFloat(kFieldPanelUpper, v.upper);
            SetFieldFloat(kFieldPanelLower, v.lower);
            break;
        case 1:
            SetFieldFloat(kFieldPanelSingle, v.upper);
            break;
        case 2:
            SetFieldFloat(kFieldPanelUpper, v.upper);
            // Layout 2 set this field up as a time field with 0.1 resolution, and it is given
            // milliseconds.
            SetFieldInt(kFieldPanelLower, v.timeMs);
            break;
        default: break;
    }
}

}  // namespace

void startMainScreen() {
    LogLabelNumber("startMainScreen ", 1);
    // Starts as in band, so a first reading outside the band sounds the tolerance tone.
    g_screens.main.toleranceInBand = true;
    LcdClear(kWhite);
    const int32_t f = FlipOffset();
    if (g_runtime.settings.mode == kModeRealtime || g_runtime.settings.mode == kModeAverage) {
        drawTensionMarker(0.0f, true);
        drawCompressionMarker(0.0f, true);
    }
    g_screens.main.blinkActive = false;
    // Any run in progress ends when the screen is redrawn; only the zero key arms a new one.
    g_screens.average.AverageState = kAverageIdle;
    drawBatteryOutline();
    SetupField(kFieldMain, 15, static_cast<int16_t>(85 + f), 7, kFieldForce, kAlignRight, UnitResolution(),
               kMainFont, kPaletteBlack);
    SetupField(kFieldCofStatic, 20, static_cast<int16_t>(65 + f), 9, kFieldStaticCof, kAlignRight, 0.001f, kCofFont,
               kPaletteBlack);
    SetupField(kFieldCofKinetic, 20, static_cast<int16_t>(123 + f), 9, kFieldKineticCof, kAlignRight, 0.001f,
               kCofFont, kPaletteBlack);
    DrawModeSymbol(f);
    DrawUnitBox(g_measure.g_unit, 150, 13);
    DrawMenuSymbol();
    drawSoftkey(kSoftkeyLeft);
    drawSoftkey(kSoftkeyRight);
    // The panel's starting layout comes from the mode: two peaks in REALTIME, one row otherwise.
    drawPeakPanel(g_runtime.settings.mode == kModeRealtime ? 0 : 1);
    drawSoftkeyBar();
    drawLoadBarFrame();
}

void drawPeakPanel(uint8_t layout) {
    const int32_t f = FlipOffset();
    // The whole panel area is whitened before the layout's lines are drawn, so lines of an earlier
    // layout do not stay.
    LcdFillRect(202, 5 + f, 118, 65, kWhite);
    SetupForceField(kFieldPanelUpper, 212, 14 + f, kPanelFont);
    SetupForceField(kFieldPanelLower, 212, 38 + f, kPanelFont);
    SetupForceField(kFieldPanelSingle, 212, 25 + f, kPanelFont);
    switch (layout) {
        case 0:
            LcdTriangle(232, 10 + f, 12, 180);
            LcdTriangle(232, 62 + f, 12, 0);
            LcdHLine(232, 10 + f, 88, kBlack);
            LcdHLine(232, 62 + f, 88, kBlack);
            BlankField(kFieldPanelSingle);
            // Recorded so ShowPanel fills the fields that belong to this layout.
            g_screens.main.PeakPanelLayout = 0;
            break;
        case 1:
            g_screens.main.PeakPanelLayout = 1;
            BlankField(kFieldPanelSingle);
            LcdHLine(232, 18 + f, 88, kBlack);
            LcdHLine(232, 52 + f, 88, kBlack);
            break;
        case 2:
            g_screens.main.PeakPanelLayout = 2;
            BlankField(kFieldPanelSingle);
            // Layout 2 re-creates the lower field as a time field; layouts 0 and 1 restore it as
            // force through the SetupForceField call above.
            SetupField(kFieldPanelLower, 212, static_cast<int16_t>(38 + f), 7, kFieldTime, kAlignRight, 0.1f,
                       kPanelFont, kPaletteBlack);
            LcdHLine(232, 10 + f, 88, kBlack);
            LcdHLine(232, 62 + f, 88, kBlack);
            break;
        default: break;
    }
}

void updateMainScreen() {
    // Colours are reset to black each tick, so red and grey from the last tick last only while
    // their cause does.
    SetFieldPalette(kFieldMain, kPaletteBlack);
    SetFieldPalette(kFieldPanelLower, kPaletteBlack);
    SetFieldPalette(kFieldPanelUpper, kPaletteBlack);
    SetFieldPalette(kFieldPanelSingle, kPaletteBlack);
    // With the menu open nothing is drawn, but the colours are already reset.
    if (g_runtime.menu_open) return;

    const ShownValues v = ChooseValues();
    CheckTolerance(v.main);
    Blink();
    // Two peaks, only one of them shown in PEAK modes, and the COF result all go through the same
    // panel and marker steps below.
    if (!ShowCofResults()) ShowMainValue(v.main);
    DrawMarkers();
    ShowPanel(v);
    // Negated percentage of capacity: a current force of 250 at capacity 500 passes -50.
    drawLoadBar(-(g_measure.force.current / CapacityNewtons() * 100.0f));
    drawBatteryLevel(static_cast<int32_t>(BatteryPercent()));
}

bool RunSoftkeyOfKey(uint8_t keyCode) {
    if (keyCode != LeftPressed && keyCode != RightPressed) return false;
    // The physical left key serves the label shown on the physical left.
    const bool left = (keyCode == LeftPressed) != (g_runtime.display_flip_active != 0);
    runSoftkeyAction(left ? kSoftkeyLeft : kSoftkeyRight);
    return true;
}

void mainScreenKey(uint8_t keyCode) {
    if (RunSoftkeyOfKey(keyCode)) return;
    switch (keyCode) {
        case MiddlePressed:
            EnterMenu();
            break;
        case BottomPressed:
            // A run is armed only when the zero succeeds and the mode is AVERAGE; the single-row
            // panel is drawn at once.
            if (ZeroReading() && g_runtime.settings.mode == kModeAverage) {
                g_screens.average.AverageState = kAverageArmed;
                drawPeakPanel(1);
            }
            break;
        default: break;
    }
}

