#include "firmware/display/lcd.h"

#include "firmware/display/display_state.h"
#include "firmware/display/text.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kColourRgb[8] = {
    0x000000, 0xFFFFFF, 0x38393A, 0x00FF00, 0xFF0000, 0x0000FF, 0x808080, 0xFFFF00,
};

// A memory surface discards pixels outside the display instead of drawing
// over the face picture around it.
void PutPhysical(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= kLcdWidth || y >= kLcdHeight) return;
    platform::host().SetFacePixel(platform::kDisplayLeft + x, platform::kDisplayTop + y, rgb);
}

int32_t CellLeft(int32_t cellId) {
    switch (cellId) {
        case kSoftkeyLeft: return 0;
        case kSoftkeyCentre: return 107;
        case kSoftkeyRight: return 214;
        default: return -1;
    }
}

}  // namespace

uint32_t LcdColourRgb(uint8_t colour) { return colour < 8 ? kColourRgb[colour] : 0; }

void LcdFillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    if (y + height > kLcdHeight) {
        LogPrintf("y + height%d\n", y + height);
        return;
    }
    if (g_display.g_lcd_flip) {
        x = kLcdWidth - (x + width);
        y = kLcdHeight - (y + height);
    }
    // Clip to the display so that a rectangle never paints the face picture.
    int32_t x0 = x < 0 ? 0 : x;
    int32_t y0 = y < 0 ? 0 : y;
    int32_t x1 = x + width > kLcdWidth ? kLcdWidth : x + width;
    int32_t y1 = y + height > kLcdHeight ? kLcdHeight : y + height;
    if (x1 <= x0 || y1 <= y0) return;
    platform::host().FillFaceRect(platform::kDisplayLeft + x0, platform::kDisplayTop + y0, x1 - x0,
                                  y1 - y0, LcdColourRgb(colour));
}

void LcdClear(uint8_t colour) { LcdFillRect(0, 0, kLcdWidth, kLcdHeight, colour); }

void LcdPutPixel(int32_t x, int32_t y, uint32_t rgb) {
    if (g_display.g_lcd_flip) {
        x = kLcdWidth - 1 - x;
        y = kLcdHeight - 1 - y;
    }
    PutPhysical(x, y, rgb);
}

uint32_t LcdGetPixel(int32_t x, int32_t y) {
    if (g_display.g_lcd_flip) {
        x = kLcdWidth - 1 - x;
        y = kLcdHeight - 1 - y;
    }
    if (x < 0 || y < 0 || x >= kLcdWidth || y >= kLcdHeight) return 0;
    return platform::host().GetFacePixel(platform::kDisplayLeft + x, platform::kDisplayTop + y);
}

void LcdHLine(int32_t x, int32_t y, int32_t length, uint8_t colour) {
    const uint32_t rgb = LcdColourRgb(colour);
    for (int32_t i = 0; i < length; ++i) LcdPutPixel(x + i, y, rgb);
}

void LcdVLine(int32_t x, int32_t y, int32_t length, uint8_t colour) {
    const uint32_t rgb = LcdColourRgb(colour);
    for (int32_t i = 0; i < length; ++i) LcdPutPixel(x, y + i, rgb);
}

void LcdTriangle(int32_t x, int32_t y, int32_t size, int32_t angle) {
    if (angle != 90 && angle != 180 && angle != 270) angle = 0;
    const int32_t step = (angle == 0 || angle == 90) ? 1 : -1;
    const bool columnWise = angle == 90 || angle == 270;
    for (int32_t i = 0; i < size / 2; ++i) {
        const int32_t length = size - 2 * (i + 1);
        if (columnWise) {
            LcdVLine(x + step * (i + 1), y + i, length, kBlack);
        } else {
            LcdHLine(x + i, y + step * (i + 1), length, kBlack);
        }
    }
}

void drawSoftkeyBar() {
    if (g_runtime.display_flip_active) {
        LcdHLine(0, 33, 320, kBlack);
        LcdVLine(106, 0, 33, kBlack);
        LcdVLine(213, 0, 33, kBlack);
    } else {
        LcdHLine(0, 207, 320, kBlack);
        LcdVLine(106, 207, 33, kBlack);
        LcdVLine(213, 207, 33, kBlack);
    }
}

void clearSoftkeyCell(int32_t cellId) {
    const int32_t left = CellLeft(cellId);
    if (left < 0) return;
    LcdFillRect(left, g_runtime.display_flip_active ? 0 : 208, 106, 32, kWhite);
}

int32_t drawSoftkeyText(int32_t cellId, const char16_t* text, uint8_t fontId, uint8_t palette) {
    const int32_t left = CellLeft(cellId);
    if (left < 0) return cellId;
    clearSoftkeyCell(cellId);
    const int32_t x = left + 53 - TextWidth(text, fontId) / 2;
    int32_t y = fontId != 0 ? 213 : 208;
    if (g_runtime.display_flip_active) y -= 208;
    return DrawText(text, static_cast<int16_t>(x), static_cast<int16_t>(y), fontId, palette);
}

void drawBatteryOutline() {
    const int32_t o = g_runtime.display_flip_active ? 35 : 0;
    LcdHLine(33, 22 + o, 47, kBlack);
    LcdHLine(33, 37 + o, 47, kBlack);
    LcdVLine(79, 22 + o, 15, kBlack);
    LcdVLine(33, 22 + o, 5, kBlack);
    LcdVLine(33, 32 + o, 5, kBlack);
    LcdHLine(29, 27 + o, 5, kBlack);
    LcdHLine(29, 32 + o, 5, kBlack);
    LcdVLine(29, 27 + o, 5, kBlack);
}

void CheckDisplayLost() {
    platform::Host& h = platform::host();
    static constexpr int32_t kProbes[3][2] = {{5, 5}, {315, 5}, {5, 235}};
    for (const auto& probe : kProbes) {
        const int32_t px = platform::kDisplayLeft + probe[0];
        const int32_t py = platform::kDisplayTop + probe[1];
        if (h.GetFacePixel(px, py) == h.PictureOwnPixel(px, py)) {
            PowerOn();
            return;
        }
    }
}

