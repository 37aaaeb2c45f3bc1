// The test screen (ScreenState Test): the test's target, the live force and
// travel or the finished test's result with its tolerance colours, the unit
// names, load bar and peak markers, the battery, the red message of a lost
// stand link and the start/stop symbol.
#pragma once

#include <cstdint>


// Display fields of the test screen.
inline constexpr int kFieldTarget = 0;
inline constexpr int kFieldTestForce = 1;
inline constexpr int kFieldTestTravel = 2;
inline constexpr int kFieldForceUnit = 3;
inline constexpr int kFieldTravelUnit = 4;

// Text of the message shown while the stand's stream is missing.
inline constexpr uint32_t kTextNoStandLink = 1223;

void startTestScreen();
void testScreenKey(uint8_t keyCode);
void updateTestScreen();
// The start/stop soft key's symbol (action 1172): start, or stop while a
// test runs.
void drawStartStopSymbol();

// A red box over the load bar with the text of textId.
void showTestMessage(uint32_t textId);
void dismissTestMessage();
