// The drawings the main, memory and test screens share: the soft key cells,
// the load bar with the peak markers, the battery level, the menu symbol.
// They lie below every screen, so a screen uses them without calling
// another screen.
#pragma once

#include <cstdint>

// Text palettes.
inline constexpr uint8_t kPaletteWhiteOnBlack = 0;
inline constexpr uint8_t kPaletteBlack = 1;
inline constexpr uint8_t kPaletteRed = 2;
inline constexpr uint8_t kPaletteGrey = 3;
inline constexpr uint8_t kPaletteDarkGrey = 4;
inline constexpr uint8_t kPaletteGreen = 5;
inline constexpr uint8_t kPaletteDarkRed = 6;
inline constexpr uint8_t kPaletteSteelBlue = 7;

// A value beyond the capacity: a blank and six overload glyphs.
inline constexpr char16_t kOverloadText[8] = {u' ', 10, 10, 10, 10, 10, 10, 0};

// 35 with the display flipped, else 0: how far the layout moves down.
int32_t FlipOffset();
// The side key as the screen sees it: with the display flipped the soft
// key bar is turned round with it, so left and right swap.
uint8_t SideKeyAsShown(uint8_t keyCode);
// The menu key's symbol in the middle soft key cell: three short lines.
void DrawMenuSymbol();

void drawSoftkey(int32_t cellId);
// Redraws the SAVE soft keys with the stored count, on the screens that
// show soft keys (after a reading was stored).
void RedrawSaveLabels();
void drawLoadBarFrame();
// q is minus the gross force in percent of the capacity.
void drawLoadBar(float q);
void drawTensionMarker(float fraction, bool forced);
void drawCompressionMarker(float fraction, bool forced);
void drawBatteryLevel(int32_t percent);
