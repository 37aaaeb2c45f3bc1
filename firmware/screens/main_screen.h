// The main screen: the force in large digits, the peak panel, the load bar
// with the peak markers, the unit, the battery, the tolerance colours and the
// soft keys. Its drawing pieces are shared with the memory and test screens.
#pragma once

#include <cstdint>

#include "firmware/menu/menu_ids.h"

// Display fields of the main screen.
inline constexpr int kFieldMain = 0;
inline constexpr int kFieldCofStatic = 1;
inline constexpr int kFieldCofKinetic = 2;
inline constexpr int kFieldPanelUpper = 3;
inline constexpr int kFieldPanelLower = 4;
inline constexpr int kFieldPanelSingle = 5;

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
void drawMenuSymbol();

void startMainScreen();
void updateMainScreen();
void mainScreenKey(uint8_t keyCode);
void drawPeakPanel(uint8_t layout);

void drawSoftkey(int32_t cellId);
void runSoftkeyAction(int32_t cellId);
// The left and right keys run the soft key whose label is on their side
// (flipped, the physical left key serves SOFTKEY 2); false for other keys.
bool runSoftkeyOfKey(uint8_t keyCode);
void drawLoadBarFrame();
// q is minus the gross force in percent of the capacity.
void drawLoadBar(float q);
void drawTensionMarker(float fraction, bool forced);
void drawCompressionMarker(float fraction, bool forced);
void drawBatteryLevel(int32_t percent);

void cycleMode();
void cycleUnit(int32_t cellId);
void sendReading();
void saveReading(int32_t cellId);
