// The 320 x 240 display surface and its drawing primitives. Screens draw in
// logical coordinates; the 180-degree flip is applied here.
#pragma once

#include <cstdint>

#include "firmware/menu/menu_ids.h"

enum LcdColour : uint8_t {
    kBlack = 0,
    kWhite = 1,
    kDarkGrey = 2,
    kGreen = 3,
    kRed = 4,
    kBlue = 5,
    kGrey = 6,
    kYellow = 7,
};

inline constexpr int32_t kLcdWidth = 320;
inline constexpr int32_t kLcdHeight = 240;

// Soft-key cell identifiers: the outer cells are known by the menu ids of
// their soft key settings.
inline constexpr int32_t kSoftkeyLeft = kSoftkey1List;
inline constexpr int32_t kSoftkeyCentre = 31;
inline constexpr int32_t kSoftkeyRight = kSoftkey2List;

// 0xRRGGBB of a colour code; codes above 7 read as black.
uint32_t LcdColourRgb(uint8_t colour);

void LcdFillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
void LcdClear(uint8_t colour);
void LcdPutPixel(int32_t x, int32_t y, uint32_t rgb);
void LcdHLine(int32_t x, int32_t y, int32_t length, uint8_t colour);
void LcdVLine(int32_t x, int32_t y, int32_t length, uint8_t colour);
void LcdTriangle(int32_t x, int32_t y, int32_t size, int32_t angle);
// Reads back a logical pixel (0xRRGGBB), for tests and the screen checks.
uint32_t LcdGetPixel(int32_t x, int32_t y);

void drawSoftkeyBar();
void clearSoftkeyCell(int32_t cellId);
int32_t drawSoftkeyText(int32_t cellId, const char16_t* text, uint8_t fontId, uint8_t palette);
void drawBatteryOutline();

// Runs PowerOn when the host's picture shows through the display area again.
void CheckDisplayLost();
