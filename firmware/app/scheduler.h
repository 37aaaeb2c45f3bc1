// The 50 ms scheduler: the gauge's tick while it is off and on, the screens'
// dispatch and power-on.
#pragma once

#include <cstdint>

#include "firmware/firmware.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/settings.h"

// The main screen's periodic work: the average step in AVERAGE mode, then
// the main-screen refresh.
void MainScreenPeriodic();

void DeviceTimerTick();
void MainTick();
void PowerOn();
