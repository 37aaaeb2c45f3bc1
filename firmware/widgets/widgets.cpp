/*
 * Draws the pieces the screens share: soft key labels chosen by each key's configured action, the
 * load bar and its two peak markers, the battery gauge and the menu symbol. Every drawing moves
 * down by FlipOffset, or, in the soft key bar, up by 208 when the display is flipped. The load bar
 * and battery pack what decides their pixels into a 64-bit key; LcdStillShows skips the drawing
 * when that key and its rows are unchanged, and LcdKeep records the key afterwards. Marker
 * positions and the battery level shown persist in g_widgets between calls.
 */
#include "firmware/widgets/widgets.h"

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/widgets/widgets_state.h"

namespace {

constexpr char16_t kGlyphData = 17;
constexpr char16_t kGlyphReturn = 5;
constexpr char16_t kGlyphCharging = 6;
constexpr char16_t kStatsSymbol = 0x01A9;

// The left cell starts at x 0; any other cell id is taken as the right cell at x 214.
int32_t CellLeft(int32_t cellId) { return cellId == kSoftkeyLeft ? 0 : 214; }

// Soft key bar y values are given for the bar at the bottom.
int32_t BarY(int32_t y) { return g_runtime.display_flip_active ? y - 208 : y; }

// Any cell other than the left one reads the second soft key's action.
int32_t ActionOf(int32_t cellId) {
    return cellId == kSoftkeyLeft ? g_runtime.settings.softkey1_action : g_runtime.settings.softkey2_action;
}

void DrawGlyphLabel(int32_t cellId, char16_t glyph) {
    const char16_t text[2] = {glyph, 0};
    drawSoftkeyText(cellId, text, 3, kPaletteBlack);
}

// A triangle, then the stored reading count to its right at left + 55.
void DrawSaveLabel(int32_t cellId) {
    const int32_t left = CellLeft(cellId);
    clearSoftkeyCell(cellId);
    LcdTriangle(left + 20, BarY(214), 22, 0);
    char16_t count[12];
    IntToText(g_runtime.settings.memory_count, count);
    DrawText(count, static_cast<int16_t>(left + 55), static_cast<int16_t>(BarY(208)), 0, kPaletteBlack);
}

// A mode outside the four leaves the cell cleared and blank.
void DrawModeLabel(int32_t cellId) {
    const int32_t left = CellLeft(cellId);
    const int32_t x = left + 25;
    clearSoftkeyCell(cellId);
    switch (g_runtime.settings.mode) {
        case kModeRealtime:
            LcdTriangle(left + 42, BarY(215), 20, 90);
            break;
        case kModePeakComp:
            LcdTriangle(x, BarY(220), 20, 0);
            LcdHLine(x, BarY(220), 40, kBlack);
            break;
        case kModePeakTens:
            LcdTriangle(x, BarY(228), 20, 180);
            LcdHLine(x, BarY(228), 40, kBlack);
            break;
        case kModeAverage:
            for (int32_t y = 223; y <= 225; ++y) LcdHLine(x, BarY(y), 40, kBlack);
            break;
        default: break;
    }
}

// A NaN fails both comparisons and comes back unchanged, which is why callers replace NaN before
// clamping.
float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

int32_t MarkerX(float fraction) {
    // NaN (a peak over a zero capacity) stands at the centre.
    if (!(fraction == fraction)) fraction = 0.0f;
    // Maps -1..1 onto x 6..306; for example 0.5 gives 150 * 0.5 + 156 = 231.
    return static_cast<int32_t>(150.0f * Clamp(fraction, -1.0f, 1.0f) + 156.0f);
}

// A peak marker: erased where it stands (its 10 x 10 cell from clearTop) and
// drawn at its new x, unless it has not moved.
void DrawMarker(float fraction, bool forced, int32_t& storedX, int32_t clearTop, int32_t tipY, int32_t angle) {
    const int32_t x = MarkerX(fraction);
    // A forced draw repaints even in place, for when the marker's pixels were overwritten.
    if (x == storedX && !forced) return;
    const int32_t f = FlipOffset();
    // The old cell is erased at storedX before storedX takes the new x.
    LcdFillRect(storedX, clearTop + f, 10, 10, kWhite);
    LcdTriangle(x, tipY + f, 10, angle);
    storedX = x;
}

}  // namespace

int32_t FlipOffset() { return g_runtime.display_flip_active ? 35 : 0; }

// Lines at y 218, 224 and 230, moved up by 208 when flipped, as BarY does.
void DrawMenuSymbol() {
    const int32_t ys[3] = {230, 224, 218};
    for (int32_t y : ys) LcdHLine(145, g_runtime.display_flip_active ? y - 208 : y, 30, kBlack);
}

uint8_t SideKeyAsShown(uint8_t keyCode) {
    if (!g_runtime.display_flip_active) return keyCode;
    if (keyCode == LeftPressed) return RightPressed;
    if (keyCode == RightPressed) return LeftPressed;
    return keyCode;
}

// Ids other than the two side cells are ignored; the start/stop symbol goes through a runtime
// hook, so this file never calls the test screen.
void drawSoftkey(int32_t cellId) {
    if (cellId != kSoftkeyLeft && cellId != kSoftkeyRight) return;
    switch (ActionOf(cellId)) {
        case kActionData: DrawGlyphLabel(cellId, kGlyphData); break;
        case kActionUnits: drawSoftkeyText(cellId, UnitName(g_measure.g_unit), 0, kPaletteBlack); break;
        case kActionSave: DrawSaveLabel(cellId); break;
        case kActionMode: DrawModeLabel(cellId); break;
        case kActionStats: DrawGlyphLabel(cellId, kStatsSymbol); break;
        case kActionStartStop: g_runtime.hooks.drawStartStopSymbol(); break;
        case kActionReturn: DrawGlyphLabel(cellId, kGlyphReturn); break;
        default: break;
    }
}

// The outline spans rows 184..194 and columns 10..309; the bar fills the inside, rows 185..193 and
// columns 11..308.
void drawLoadBarFrame() {
    const int32_t f = FlipOffset();
    LcdHLine(10, 194 + f, 300, kBlack);
    LcdHLine(10, 184 + f, 300, kBlack);
    LcdVLine(10, 184 + f, 10, kBlack);
    LcdVLine(309, 184 + f, 10, kBlack);
}

void drawLoadBar(float q) {
    if (g_runtime.menu_open) return;
    const int32_t top = 185 + FlipOffset();
    constexpr int32_t kRows = 9;
    // Negating q makes positive p tension, drawn right of the centre line at x 160.
    float p = -q;
    if (!(p == p)) p = 0.0f;
    const float magnitude = p < 0.0f ? -p : p;
    uint8_t colour = kGreen;
    // Yellow above 75 %, red from 90 %; for example q = -80 gives p = 80, yellow, tension, w =
    // round(118.4) = 118.
    if (magnitude > 75.0f) colour = kYellow;
    if (magnitude >= 90.0f) colour = kRed;
    p = Clamp(p, -100.0f, 100.0f);
    const bool tension = p >= 0.0f;
    // The right half, x 161..308, holds 148 pixels; the left half, x 11..159, holds 149.
    const int32_t w = tension ? RoundNearest(148.0 * p / 100.0) : RoundNearest(149.0 * -p / 100.0);
    // What decides the pixels: the side, the length, the colour, the row.
    const uint64_t inputs = (static_cast<uint64_t>(static_cast<uint32_t>(w)) << 32) |
                            (static_cast<uint64_t>(static_cast<uint32_t>(top)) << 8) | (tension ? 0x80u : 0u) |
                            (p == -100.0f ? 0x40u : 0u) | colour;
    if (LcdStillShows(g_widgets.loadBar, inputs, top, kRows)) return;
    if (tension) {
        LcdFillRect(11, top, 149, kRows, kWhite);
        LcdFillRect(161, top, w, kRows, colour);
        LcdFillRect(161 + w, top, 148 - w, kRows, kWhite);
    } else {
        LcdFillRect(160 - w, top, w, kRows, colour);
        // At -100 % the bar fills the whole left half, w = 149, so there is no white rest to draw.
        if (p != -100.0f) LcdFillRect(11, top, 149 - w, kRows, kWhite);
        LcdFillRect(161, top, 148, kRows, kWhite);
    }
    // The centre line is drawn last so no fill covers it.
    LcdVLine(160, top, kRows, kBlack);
    LcdKeep(g_widgets.loadBar, inputs);
}

void drawTensionMarker(float fraction, bool forced) {
    DrawMarker(fraction, forced, g_widgets.tensionMarkerX, 174, 184, 180);
}

void drawCompressionMarker(float fraction, bool forced) {
    DrawMarker(fraction, forced, g_widgets.compressionMarkerX, 195, 194, 0);
}

void drawBatteryLevel(int32_t percent) {
    const int32_t f = FlipOffset();
    // Any battery current above 0.01 counts as charging.
    const bool charge = static_cast<float>(BatteryCurrentMa()) > 0.01f;
    // The level, the charge glyph, the row; and the level shown before,
    // which decides whether the cell is first cleared.
    const uint64_t inputs = (static_cast<uint64_t>(static_cast<uint32_t>(percent)) << 32) |
                            (static_cast<uint64_t>(g_widgets.batteryLevelShown) << 16) |
                            (static_cast<uint64_t>(static_cast<uint32_t>(f)) << 1) | (charge ? 1u : 0u);
    const int32_t top = 20 + f;
    const int32_t glyphBottom = top + FontHeight(3);
    // The kept rows reach the lower of the glyph's bottom and the body's bottom at 37, so both lie
    // inside the region LcdStillShows checks.
    const int32_t height = (glyphBottom > 37 + f ? glyphBottom : 37 + f) - top;
    if (LcdStillShows(g_widgets.battery, inputs, top, height)) return;
    const auto fillAll = [f](uint8_t colour) {
        LcdFillRect(34, 23 + f, 45, 14, colour);
        LcdFillRect(30, 28 + f, 5, 4, colour);
    };
    if (percent <= 0) {
        fillAll(kWhite);
    } else if (percent >= 100) {
        fillAll(kGrey);
    } else {
        // The body fills leftward from x 78; 60 % gives h = 30, a fill over x 49..78.
        const int32_t h = percent / 2;
        // A lower level than last shown would leave the old grey, so the whole gauge is whitened
        // first.
        if (percent < g_widgets.batteryLevelShown) fillAll(kWhite);
        g_widgets.batteryLevelShown = static_cast<uint8_t>(percent);
        // From 92 % (h = 46) the body is full and the rest spills into the nib at x 30..34; 96 %
        // gives a nib fill of 3 pixels from x 32.
        if (h >= 46) {
            LcdFillRect(34, 23 + f, 45, 14, kGrey);
            LcdFillRect(80 - h, 28 + f, h - 45, 4, kGrey);
        } else {
            LcdFillRect(79 - h, 23 + f, h, 14, kGrey);
        }
    }
    const char16_t charging[2] = {kGlyphCharging, 0};
    // Two blanks erase the charge glyph when not charging.
    DrawText(charge ? charging : u"  ", 10, static_cast<int16_t>(top), 3, kPaletteBlack);
    LcdKeep(g_widgets.battery, inputs);
}

void RedrawSaveLabels() {
    // Only the screens with soft keys show them.
    if (g_runtime.ScreenState != kScreenMain && g_runtime.ScreenState != kScreenTest) return;
    if (g_runtime.settings.softkey1_action == kActionSave) drawSoftkey(kSoftkeyLeft);
    if (g_runtime.settings.softkey2_action == kActionSave) drawSoftkey(kSoftkeyRight);
}
