// The screens by number, as g_runtime.ScreenState and the front door's
// snapshot name them (and the `state` line prints them).
#pragma once

#include <cstdint>

enum ScreenStateValue : int32_t {
    kScreenMenu = 0,
    kScreenMemory = 1,
    kScreenMain = 2,
    kScreenTest = 3,
    kScreenEditor = 4,
    kScreenInfo = 5,
};
inline constexpr int kScreenCount = 6;
