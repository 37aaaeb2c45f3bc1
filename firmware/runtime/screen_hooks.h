// The screens and services that the scheduler and power-on call into. Each
// is defined by the subsystem that owns it.
#pragma once

#include <cstdint>

// Menu navigation and the value editor.
void MenuKey(uint8_t keyCode);
// Opens the menu (the main and test screens' middle key).
void EnterMenu();
void EditorKey(uint8_t keyCode);
// Menu texts for the current language (loads the menu-text file once).
void InitMenuText();

// Data memory and statistics.
void memoryScreenKey(uint8_t keyCode);
void updateMemoryScreen();
// The STATS soft key: opens the data memory screen (nothing when empty).
void openMemoryScreen();

// Main screen and average mode.
void startMainScreen();
void mainScreenKey(uint8_t keyCode);
void updateMainScreen();
void averageStep();

// Test screen and stand link.
void startTestScreen();
void testScreenKey(uint8_t keyCode);
void updateTestScreen();
// Hands one command to the host, which sends it to the stand in order and
// without holding the tick.
void SendStandCommand(uint32_t code, float a1, float a2, float a3);
// Evaluates the stream messages that arrived since the last tick; the first
// thing every timer tick does, whether the gauge is on or off.
void ProcessStreamInbox();
void TakeStreamSnapshot();
// The stand's force (N) and travel (mm) from the per-tick stream snapshot.
float SnapshotStandForce();
float SnapshotStandTravel();
// lastStreamTick := now: the link supervision counts its 1000 ms afresh
// (the menu calls it when it closes).
void RestartStandLinkWatch();
// The stand test soft keys: action 1172 start/stop with its symbol, 1173 return.
void drawStartStopSymbol();
void StandStartStopAction();
void StandReturnAction();

// Info pages and the power-on splash.
void drawSplash(int variant);
// The info screen on page 1 (About) or 5 (Bluetooth Info), from the menu.
void showInfoScreen(int page);
void infoScreenKey(uint8_t keyCode);
void updateInfoScreen();

// Units: sets g_unit and metric_units from a unit setting.
void SelectUnit(int32_t unitId);
