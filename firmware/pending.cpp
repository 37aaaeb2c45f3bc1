// Screens that are not built yet. Each block goes when its screen lands; the
// scheduler and power-on already call them in their fixed places.
#include "firmware/runtime/screen_hooks.h"

// --- test screen, stand link
void startTestScreen() {}
void testScreenKey(uint8_t) {}
void updateTestScreen() {}
bool SendStandCommand(uint32_t, uint32_t, uint32_t, uint32_t) { return false; }
void TakeStreamSnapshot() {}
float SnapshotStandForce() { return 0.0f; }
float SnapshotStandTravel() { return 0.0f; }
void RestartStandLinkWatch() {}
void drawStartStopSymbol() {}
void StandStartStopAction() {}
void StandReturnAction() {}
