/*
 * Draws the information pages and the ASCII text helpers the other screens share. showInfoScreen
 * stores the screen it was opened from, switches ScreenState to Info and draws the model name and
 * capacity head over a rule, then the About or Bluetooth page. infoScreenKey then either paints
 * the battery figures over the lower part or clears the display and returns to the stored screen.
 * ASCII text is widened into a char16_t buffer before it goes to DrawText and TextWidth, so every
 * drawn string passes through Widen and is cut at 47 characters.
 */
#include "firmware/screens/info_screen.h"

#include <cstdio>

#include "firmware/display/lcd.h"
#include "firmware/display/text.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/screen_return.h"
#include "firmware/screens/screens_state.h"


namespace {

constexpr int kAsciiMax = 47;
constexpr int32_t kLabelX = 10;
constexpr int32_t kValueX = 160;
constexpr int32_t kBluetoothAddressX = 106;
// The battery lines replace the page from here down.
constexpr int32_t kBatteryAreaTop = 91;

struct Wide {
    // One slot beyond kAsciiMax so the end marker always fits after a truncated text.
    char16_t text[kAsciiMax + 1];
};

Wide Widen(const char* ascii) {
    Wide w{};
    int i = 0;
    // Going through unsigned char keeps bytes 128..255 as code points U+0080..U+00FF instead of
    // negative values.
    for (; i < kAsciiMax && ascii[i] != 0; ++i) w.text[i] = static_cast<unsigned char>(ascii[i]);
    w.text[i] = 0;
    return w;
}

// Line n of a page, counted in lines of font 0 below the head's rule.
int32_t PageLine(int n) { return n * FontHeight(0) + 60; }

// The model name and the capacity line over a rule.
void DrawHead() {
    const char* name = g_runtime.model == 0 ? "GZA" : "GZB";
    // Both names start where the wider-lettered one would.
    DrawAscii(name, 160 - AsciiWidth("GZB", 1) / 2, 10, 1, kPaletteBlack);
    DrawCapacityLine(60);
    LcdHLine(0, FontHeight(0) + 59, kLcdWidth, kBlack);
}

void DrawLabel(uint32_t tag, int32_t y) {
    DrawText(GetTagText(tag), kLabelX, static_cast<int16_t>(y), 0, kPaletteBlack);
}

void DrawAboutPage() {
    char serial[16];
    ReadSerialNumber(serial);
    DrawLabel(kTagSerialNumber, PageLine(1));
    // The serial sits 10 px after its label (label at x 10, value at 20 + label width), while the
    // other values line up at kValueX.
    DrawAscii(serial, 20 + TextWidth(GetTagText(kTagSerialNumber), 0), PageLine(1), 0, kPaletteBlack);

    char version[9];
    ReadFirmwareVersion(version);
    DrawLabel(kTagFirmware, PageLine(2));
    DrawAscii(version, kValueX, PageLine(2), 0, kPaletteBlack);

    char count[12];
    std::snprintf(count, sizeof count, "%u", static_cast<unsigned>(g_measure.overloadCount));
    DrawLabel(kTagOverloads, PageLine(4));
    // The overload count turns red once any overload has been counted.
    DrawAscii(count, kValueX, PageLine(4), 0, g_measure.overloadCount > 0 ? kPaletteRed : kPaletteBlack);
}

void DrawBluetoothPage() {
    DrawLabel(kTagBluetoothModule, PageLine(2));
    DrawLabel(kTagBluetoothAddress, PageLine(3));
    DrawAscii(g_runtime.bt_address, kBluetoothAddressX, PageLine(3), 0, kPaletteBlack);
}

void DrawBatteryLine(const char* label, float value, int line) {
    char16_t number[kNumberTextCapacity];
    FloatToText(number, value, 2);
    const Wide text = Widen(label);
    // Widen caps the label at kAsciiMax characters, so the joined text fits as long as FloatToText
    // keeps its text and end inside kNumberTextCapacity.
    char16_t joined[kAsciiMax + kNumberTextCapacity];
    int n = 0;
    for (const char16_t* p = text.text; *p != 0; ++p) joined[n++] = *p;
    for (const char16_t* p = number; *p != 0; ++p) joined[n++] = *p;
    joined[n] = 0;
    DrawText(joined, kLabelX, static_cast<int16_t>(PageLine(line)), 0, kPaletteBlack);
}

void LeaveInfoScreen() {
    LcdClear(kWhite);
    // Reset so the next showInfoScreen starts from no page.
    g_screens.info.infoPage = 0;
    ReturnToScreen(g_screens.info.infoReturnState);
}

}  // namespace

void DrawAscii(const char* text, int32_t x, int32_t y, uint8_t fontId, uint8_t palette) {
    DrawText(Widen(text).text, static_cast<int16_t>(x), static_cast<int16_t>(y), fontId, palette);
}

int32_t AsciiWidth(const char* text, uint8_t fontId) { return TextWidth(Widen(text).text, fontId); }

// The caller's buffer must hold kCapacityLineCapacity characters.
void CapacityLine(char16_t* text) {
    const int row = CurrentCellRow();
    char line[kCapacityLineCapacity];
    // Whole numbers, the fraction dropped.
    std::snprintf(line, sizeof line, "%d N | %d lb", static_cast<int>(g_measure.CapacityTable[row][kUnitN]),
                  static_cast<int>(g_measure.CapacityTable[row][kUnitLbf]));
    const Wide wide = Widen(line);
    // snprintf already cut the line to 23 characters and an end, so the copy meets the terminator
    // within the 24 slots and the caller's buffer always ends.
    for (int i = 0; i < kCapacityLineCapacity; ++i) {
        text[i] = wide.text[i];
        if (text[i] == 0) break;
    }
}

void DrawCapacityLine(int32_t y) {
    char16_t text[kCapacityLineCapacity];
    CapacityLine(text);
    DrawText(text, static_cast<int16_t>(160 - TextWidth(text, 0) / 2), static_cast<int16_t>(y), 0, kPaletteBlack);
}

void showInfoScreen(int page) {
    LcdClear(kWhite);
    // Saved before ScreenState changes, so leaving goes back to the screen that opened the page,
    // not to Info.
    g_screens.info.infoReturnState = g_runtime.ScreenState;
    g_runtime.ScreenState = kScreenInfo;
    DrawHead();
    g_screens.info.infoPage = 0;
    // Any page number other than 1 or 5 leaves only the head on the display with infoPage 0.
    if (page == kInfoAboutRequest) {
        DrawAboutPage();
        g_screens.info.infoPage = kInfoPageAbout;
    } else if (page == kInfoBluetoothRequest) {
        DrawBluetoothPage();
        g_screens.info.infoPage = kInfoPageBluetooth;
    }
}

void drawBatteryDetails() {
    // Millivolts and milliamps become volts and amps: 3712 mV is passed as 3.712.
    DrawBatteryLine("BATv = ", static_cast<float>(BatteryVoltageMv()) / 1000.0f, 1);
    DrawBatteryLine("BATi = ", static_cast<float>(BatteryCurrentMa()) / 1000.0f, 2);
    DrawBatteryLine("BAT% = ", BatteryPercent(), 3);
}

void infoScreenKey(uint8_t keyCode) {
    // Keys are matched as SideKeyAsShown reports them, not by their raw code.
    switch (SideKeyAsShown(keyCode)) {
        case RightPressed:
            // Whitening the area first keeps page text below kBatteryAreaTop from showing through
            // the battery lines; pressing right again redraws fresh readings.
            LcdFillRect(0, kBatteryAreaTop, kLcdWidth, kLcdHeight - kBatteryAreaTop, kWhite);
            drawBatteryDetails();
            break;
        case LeftPressed:
        case MiddlePressed:
        case BottomPressed:
            LeaveInfoScreen();
            break;
        default:
            break;
    }
}

void updateInfoScreen() {}
