// The 50 ms scheduler: screen states, the on-state tick and power-on.
#pragma once

#include <cstdint>

#include "firmware/firmware.h"
#include "firmware/menu/menu_ids.h"
#include "firmware/runtime/settings.h"

enum ScreenStateValue : int32_t {
    kScreenMenu = 0,
    kScreenMemory = 1,
    kScreenMain = 2,
    kScreenTest = 3,
    kScreenEditor = 4,
    kScreenInfo = 5,
};

// Key handler and periodic work of each ScreenState, in ScreenState order.
// Plain data, so the dispatch can be checked with stand-in screens.
struct ScreenEntry {
    void (*key)(uint8_t keyCode);
    void (*periodic)();  // null: no periodic work
    bool operator==(const ScreenEntry&) const = default;
};

// The main screen's periodic work: the average step in AVERAGE mode, then
// the main-screen refresh.
void MainScreenPeriodic();

void DeviceTimerTick();
void MainTick();
void PowerOn();
