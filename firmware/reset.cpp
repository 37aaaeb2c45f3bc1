// The firmware's state, one instance per subsystem, and the reset that gives
// each subsystem a fresh one, so that every test starts clean.
#include "firmware/display/display_state.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/screens_state.h"
#include "firmware/stand/stand_state.h"

RuntimeState g_runtime;
DisplayState g_display;
MeasureState g_measure;
MenuState g_menu;
ScreensState g_screens;

void ResetFirmware() {
    g_runtime = RuntimeState{};
    g_display = DisplayState{};
    g_measure = MeasureState{};
    g_menu = MenuState{};
    g_screens = ScreensState{};
    // The stand link's host side may be delivering: its state is replaced
    // under the link's lock.
    ResetStandState();
}
