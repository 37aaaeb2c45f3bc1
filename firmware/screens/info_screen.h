// The power-on splash and the two info pages of ScreenState Info (About and
// Bluetooth Info, opened from the menu). On a page the right key shows the
// battery lines in place of the lower part; any other key goes back.
#pragma once

#include <cstdint>

#include "firmware/screens/screens_state.h"

// Pages as the menu asks for them, and as the state names them.
inline constexpr int kInfoAboutRequest = 1;
inline constexpr int kInfoBluetoothRequest = 5;
inline constexpr int32_t kInfoPageAbout = 1;
inline constexpr int32_t kInfoPageBluetooth = 2;

// Menu-text tags of the labels.
inline constexpr uint32_t kTagSerialNumber = 1189;
inline constexpr uint32_t kTagFirmware = 1190;
inline constexpr uint32_t kTagOverloads = 1192;
inline constexpr uint32_t kTagBluetoothAddress = 1227;
inline constexpr uint32_t kTagBluetoothModule = 1228;

// Room for the capacity line and its end.
inline constexpr int kCapacityLineCapacity = 24;

// The splash variants: the whole logo, or the logo in its parts.
inline constexpr int kSplashWholeLogo = 3;
inline constexpr int kSplashLogoParts = 4;
// The splash in a variant; it holds the firmware thread for three seconds.
void drawSplash(int variant);
// Page 1 (About) or 5 (Bluetooth Info).
void showInfoScreen(int page);
void infoScreenKey(uint8_t keyCode);
// The pages are static: nothing to do each tick.
void updateInfoScreen();
void drawBatteryDetails();

// "500 N | 100 lb": the capacity of the current row in N and lbf, whole.
void CapacityLine(char16_t* text);
// The capacity line in font 0, centred on the display, at y.
void DrawCapacityLine(int32_t y);
// Draws an ASCII text (identity values, fixed labels).
void DrawAscii(const char* text, int32_t x, int32_t y, uint8_t fontId, uint8_t palette);
// Width of an ASCII text in a font.
int32_t AsciiWidth(const char* text, uint8_t fontId);
