#include "firmware/screens/main_screen.h"

#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/screen_hooks.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/average_mode.h"

bool toleranceInBand = true;
bool blinkActive = false;
bool blinkVisible = true;
uint32_t nextBlinkMs = 0;
uint8_t PeakPanelLayout = 0;
int32_t tensionMarkerX = 0;
int32_t compressionMarkerX = 0;
uint8_t batteryLevelShown = 0;

namespace {

constexpr uint32_t kBlinkPhaseMs = 200;
constexpr uint8_t kMainFont = 2;
constexpr uint8_t kCofFont = 1;
constexpr uint8_t kPanelFont = 3;
void SetupForceField(int field, int32_t x, int32_t y, uint8_t font) {
    SetupField(field, x, static_cast<int16_t>(y), 7, kFieldForce, kAlignRight, UnitResolution(), font,
               kPaletteBlack);
}

void DrawModeSymbol(int32_t f) {
    // The symbol's line runs towards the right edge; only what is on the
    // display is drawn.
    constexpr int32_t kLineLength = kLcdWidth - 50;
    switch (g_settings.mode) {
        case kModePeakComp:
            LcdTriangle(50, 165 + f, 25, 0);
            LcdHLine(50, 165 + f, kLineLength, kBlack);
            drawCompressionMarker(g_force.peakComp / CapacityNewtons(), true);
            break;
        case kModePeakTens:
            LcdTriangle(50, 75 + f, 20, 180);
            LcdHLine(50, 75 + f, kLineLength, kBlack);
            drawTensionMarker(g_force.peakTens / CapacityNewtons(), true);
            break;
        case kModeAverage:
            if (!g_settings.cof_enabled) {
                for (int32_t y = 78; y <= 80; ++y) LcdHLine(22, y + f, 30, kBlack);
            }
            break;
        default: break;
    }
}

bool OutsideLoadBand(float v) {
    const float a = g_settings.load_tolerance_low;
    const float b = g_settings.load_tolerance_high;
    // A crafted record may hold the limits the wrong way round.
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    return v < low || v > high;
}

struct ShownValues {
    float main = 0.0f;
    float upper = 0.0f;
    float lower = 0.0f;
    int32_t timeMs = 0;
};

ShownValues ChooseValues() {
    const ForceReading& r = g_force;
    ShownValues v;
    switch (g_settings.mode) {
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
            v.main = r.average;
            v.upper = r.netPeakTens;
            if (shortfallOccurred) {
                v.timeMs = static_cast<int32_t>(shortfallElapsedMs);
                SetFieldPalette(kFieldPanelLower, kPaletteRed);
            }
            if (AverageState == kAverageDelay) {
                v.main = g_settings.average_start_force > 0.0f ? r.netPeakTens : r.netPeakComp;
            }
            if (AverageState == kAverageResult) {
                v.lower = r.netPeakComp;
            } else {
                SetFieldPalette(kFieldMain, kPaletteGrey);
                v.upper = r.net;
                v.timeMs = static_cast<int32_t>(phaseEndMs - TickClockMs());
            }
            break;
        default: break;
    }
    return v;
}

void CheckTolerance(float mainValue) {
    if (!g_settings.tolerance_enabled) return;
    if (OutsideLoadBand(mainValue)) {
        SetFieldPalette(kFieldMain, kPaletteRed);
        if (toleranceInBand) {
            RequestSound(static_cast<uint32_t>(g_settings.tolerance_sound_ms));
            toleranceInBand = false;
        }
    } else if (!toleranceInBand) {
        // A 1 ms request cuts short a tolerance tone still playing.
        RequestSound(1);
        toleranceInBand = true;
    }
    if (OutsideLoadBand(g_force.netPeakComp)) SetFieldPalette(kFieldPanelLower, kPaletteRed);
    if (OutsideLoadBand(g_force.netPeakTens)) SetFieldPalette(kFieldPanelUpper, kPaletteRed);
    if (OutsideLoadBand(g_force.net)) SetFieldPalette(kFieldPanelSingle, kPaletteRed);
}

void Blink() {
    if (!blinkActive) {
        blinkVisible = true;
        return;
    }
    const uint32_t now = TickClockMs();
    if (static_cast<int32_t>(now - nextBlinkMs) > 0) {
        nextBlinkMs = now + kBlinkPhaseMs;
        blinkVisible = !blinkVisible;
    }
}

bool ShowCofResults() {
    if (g_settings.mode != kModeAverage || !g_settings.cof_enabled) return false;
    if (AverageState != kAverageIdle && AverageState != kAverageResult) return false;
    if (g_settings.tolerance_enabled) {
        const SettingsRecord& s = g_settings;
        const bool kineticOut = cofKinetic > s.dist_tolerance_high || cofKinetic < s.dist_tolerance_low;
        const bool staticOut = cofStatic > s.load_tolerance_high || cofStatic < s.load_tolerance_low;
        SetFieldPalette(kFieldCofKinetic, kineticOut ? kPaletteRed : kPaletteBlack);
        SetFieldPalette(kFieldCofStatic, staticOut ? kPaletteRed : kPaletteBlack);
    }
    SetFieldFloat(kFieldCofStatic, cofStatic);
    SetFieldFloat(kFieldCofKinetic, cofKinetic);
    PeakPanelLayout = 1;
    return true;
}

void ShowMainValue(float mainValue) {
    const float capacity = CapacityNewtons();
    if (!blinkVisible) {
        BlankField(kFieldMain);
    } else if (g_force.current > capacity || g_force.current < -capacity) {
        SetFieldText(kFieldMain, kOverloadText);
    } else {
        SetFieldFloat(kFieldMain, mainValue);
    }
}

void DrawMarkers() {
    const float capacity = CapacityNewtons();
    const int32_t mode = g_settings.mode;
    if (mode == kModeRealtime || mode == kModeAverage) {
        drawTensionMarker(g_force.peakTens / capacity, false);
        drawCompressionMarker(g_force.peakComp / capacity, false);
    } else if (mode == kModePeakComp) {
        drawCompressionMarker(g_force.peakComp / capacity, false);
    } else if (mode == kModePeakTens) {
        drawTensionMarker(g_force.peakTens / capacity, false);
    }
}

void ShowPanel(const ShownValues& v) {
    switch (PeakPanelLayout) {
        case 0:
            SetFieldFloat(kFieldPanelUpper, v.upper);
            SetFieldFloat(kFieldPanelLower, v.lower);
            break;
        case 1:
            SetFieldFloat(kFieldPanelSingle, v.upper);
            break;
        case 2:
            SetFieldFloat(kFieldPanelUpper, v.upper);
            SetFieldInt(kFieldPanelLower, v.timeMs);
            break;
        default: break;
    }
}

}  // namespace

int32_t FlipOffset() { return display_flip_active ? 35 : 0; }

void drawMenuSymbol() {
    const int32_t ys[3] = {230, 224, 218};
    for (int32_t y : ys) LcdHLine(145, display_flip_active ? y - 208 : y, 30, kBlack);
}

void startMainScreen() {
    LogLabelNumber("startMainScreen ", 1);
    toleranceInBand = true;
    LcdClear(kWhite);
    const int32_t f = FlipOffset();
    if (g_settings.mode == kModeRealtime || g_settings.mode == kModeAverage) {
        drawTensionMarker(0.0f, true);
        drawCompressionMarker(0.0f, true);
    }
    blinkActive = false;
    AverageState = kAverageIdle;
    drawBatteryOutline();
    SetupField(kFieldMain, 15, static_cast<int16_t>(85 + f), 7, kFieldForce, kAlignRight, UnitResolution(),
               kMainFont, kPaletteBlack);
    SetupField(kFieldCofStatic, 20, static_cast<int16_t>(65 + f), 9, kFieldStaticCof, kAlignRight, 0.001f, kCofFont,
               kPaletteBlack);
    SetupField(kFieldCofKinetic, 20, static_cast<int16_t>(123 + f), 9, kFieldKineticCof, kAlignRight, 0.001f,
               kCofFont, kPaletteBlack);
    DrawModeSymbol(f);
    DrawUnitBox(g_unit, 150, 13);
    drawMenuSymbol();
    drawSoftkey(kSoftkeyLeft);
    drawSoftkey(kSoftkeyRight);
    drawPeakPanel(g_settings.mode == kModeRealtime ? 0 : 1);
    drawSoftkeyBar();
    drawLoadBarFrame();
}

void drawPeakPanel(uint8_t layout) {
    const int32_t f = FlipOffset();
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
            PeakPanelLayout = 0;
            break;
        case 1:
            PeakPanelLayout = 1;
            BlankField(kFieldPanelSingle);
            LcdHLine(232, 18 + f, 88, kBlack);
            LcdHLine(232, 52 + f, 88, kBlack);
            break;
        case 2:
            PeakPanelLayout = 2;
            BlankField(kFieldPanelSingle);
            SetupField(kFieldPanelLower, 212, static_cast<int16_t>(38 + f), 7, kFieldTime, kAlignRight, 0.1f,
                       kPanelFont, kPaletteBlack);
            LcdHLine(232, 10 + f, 88, kBlack);
            LcdHLine(232, 62 + f, 88, kBlack);
            break;
        default: break;
    }
}

void updateMainScreen() {
    SetFieldPalette(kFieldMain, kPaletteBlack);
    SetFieldPalette(kFieldPanelLower, kPaletteBlack);
    SetFieldPalette(kFieldPanelUpper, kPaletteBlack);
    SetFieldPalette(kFieldPanelSingle, kPaletteBlack);
    if (menu_open) return;

    const ShownValues v = ChooseValues();
    CheckTolerance(v.main);
    Blink();
    if (!ShowCofResults()) ShowMainValue(v.main);
    DrawMarkers();
    ShowPanel(v);
    drawLoadBar(-(g_force.current / CapacityNewtons() * 100.0f));
    drawBatteryLevel(static_cast<int32_t>(BatteryPercent()));
}

bool runSoftkeyOfKey(uint8_t keyCode) {
    if (keyCode != LeftPressed && keyCode != RightPressed) return false;
    // The physical left key serves the label shown on the physical left.
    const bool left = (keyCode == LeftPressed) != (display_flip_active != 0);
    runSoftkeyAction(left ? kSoftkeyLeft : kSoftkeyRight);
    return true;
}

void mainScreenKey(uint8_t keyCode) {
    if (runSoftkeyOfKey(keyCode)) return;
    switch (keyCode) {
        case MiddlePressed:
            EnterMenu();
            break;
        case BottomPressed:
            if (ZeroReading() && g_settings.mode == kModeAverage) {
                AverageState = kAverageArmed;
                drawPeakPanel(1);
            }
            break;
        default: break;
    }
}

void ResetMainScreenState() {
    toleranceInBand = true;
    blinkActive = false;
    blinkVisible = true;
    nextBlinkMs = 0;
    PeakPanelLayout = 0;
    tensionMarkerX = 0;
    compressionMarkerX = 0;
    batteryLevelShown = 0;
}
