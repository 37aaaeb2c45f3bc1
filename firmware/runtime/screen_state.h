// The scheduler's screens: which one has the keys (g_runtime.ScreenState)
// and what each does with them (g_runtime.ScreenTable, which the top layer
// fills at reset).
#pragma once

#include <cstdint>

#include "firmware/runtime/screen_state_value.h"


// Key handler and periodic work of each ScreenState, in ScreenState order.
// Plain data, so the dispatch can be checked with stand-in screens.
struct ScreenEntry {
    void (*key)(uint8_t keyCode);
    void (*periodic)();  // null: no periodic work
    bool operator==(const ScreenEntry&) const = default;
};
