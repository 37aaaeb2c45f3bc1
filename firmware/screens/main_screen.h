// The main screen: the force in large digits, the peak panel, the load bar
// with the peak markers, the unit, the battery, the tolerance colours and the
// soft keys. Its drawing pieces, which the test screen shares, are widgets/.
#pragma once

#include <cstdint>

#include "firmware/runtime/menu_ids.h"
#include "firmware/widgets/widgets.h"

// Display fields of the main screen.
inline constexpr int kFieldMain = 0;
inline constexpr int kFieldCofStatic = 1;
inline constexpr int kFieldCofKinetic = 2;
inline constexpr int kFieldPanelUpper = 3;
inline constexpr int kFieldPanelLower = 4;
inline constexpr int kFieldPanelSingle = 5;

void startMainScreen();
void updateMainScreen();
void mainScreenKey(uint8_t keyCode);
void drawPeakPanel(uint8_t layout);

void runSoftkeyAction(int32_t cellId);
// The left and right keys run the soft key whose label is on their side
// (flipped, the physical left key serves SOFTKEY 2); false for other keys.
bool RunSoftkeyOfKey(uint8_t keyCode);

void cycleMode();
void cycleUnit(int32_t cellId);
void sendReading();
void saveReading(int32_t cellId);
