// The 50 ms scheduler: screen states, the on-state tick and power-on.
#pragma once

#include <cstdint>

#include "firmware/runtime/settings.h"

enum ScreenStateValue : int32_t {
    kScreenMenu = 0,
    kScreenMemory = 1,
    kScreenMain = 2,
    kScreenTest = 3,
    kScreenEditor = 4,
    kScreenInfo = 5,
};

extern int32_t ScreenState;

extern uint8_t device_off;
extern uint32_t keepalive_due_ms;
extern MemoryRecord last_test_result;
extern uint8_t model;  // 0 GZA, 1 GZB
extern char bt_address[13];
extern uint8_t bt_present;
extern uint8_t modal_screen_open;
extern uint8_t menu_open;
extern uint8_t display_flip_active;
// Cleared at power-off; the power key switches the gauge on only after it
// has been seen released, so the hold that switched it off cannot switch it
// straight back on.
extern uint8_t power_key_released;

inline constexpr int32_t kTestModeOff = 1052;
inline constexpr int32_t kModeAverage = 1016;

// Key handler and periodic work of each ScreenState, in ScreenState order.
// Plain data, so the dispatch can be checked with stand-in screens.
struct ScreenEntry {
    void (*key)(uint8_t keyCode);
    void (*periodic)();  // null: no periodic work
};
extern ScreenEntry ScreenTable[6];

// The main screen's periodic work: the average step in AVERAGE mode, then
// the main-screen refresh.
void MainScreenPeriodic();

void DeviceTimerTick();
void MainTick();
void PowerOn();

// Returns every runtime global of the scheduler to its program-start value.
void ResetMainLoopState();

// Puts the whole firmware back to its program-start state (tests).
void ResetFirmware();
