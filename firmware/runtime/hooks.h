// The calls a lower folder makes into a higher one, where the gauge's
// behaviour needs them: the menu leaves for a screen, the force follows the
// stand, the soft keys start a stand test. The top layer (app/) fills the
// table at reset; until then each hook does nothing (a stand value reads 0).
#pragma once

#include <cstdint>

struct UpwardHooks {
    // Sets ScreenState to kScreenMain or kScreenTest and starts that screen
    // (the menu closing, a screen returning).
    void (*startScreen)(int32_t screenState) = [](int32_t) {};
    // The data memory screen (the menu's Memory Display row).
    void (*openMemoryScreen)() = [] {};
    // An info page: 1 About, 5 Bluetooth Info (the menu).
    void (*showInfoScreen)(int page) = [](int) {};

    // The stand link: the zero key's command to the stand, the force (N) and
    // the travel (mm) of this tick's stream snapshot, and a fresh start of
    // the link's 1000 ms supervision (the menu closing).
    void (*zeroStandForce)() = [] {};
    float (*standForce)() = [] { return 0.0f; };
    float (*standTravel)() = [] { return 0.0f; };
    void (*restartStandLinkWatch)() = [] {};
    // The stand test's soft keys (actions 1172 start/stop with its symbol,
    // 1173 return), which the shared soft-key cells draw and run.
    void (*drawStartStopSymbol)() = [] {};
    void (*standStartStopAction)() = [] {};
    void (*standReturnAction)() = [] {};
};
