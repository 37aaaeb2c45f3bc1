// Everything the shared drawings change as they run: where the peak markers
// stand and the battery level shown. One instance, g_widgets; the reset
// assigns a fresh one.
#pragma once

#include <cstdint>

#include "firmware/display/lcd.h"

struct WidgetsState {
    int32_t tensionMarkerX = 0;
    int32_t compressionMarkerX = 0;
    uint8_t batteryLevelShown = 0;
    // The load bar and the battery as last drawn: a tick that would draw
    // them the same over rows nothing touched since draws nothing.
    KeptDrawing loadBar;
    KeptDrawing battery;
};

extern WidgetsState g_widgets;
