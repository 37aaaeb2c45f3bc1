// The firmware's state, one instance per subsystem, and the reset that gives
// each subsystem a fresh one, so that every test starts clean. The top
// layer's table of screens and hooks go into the runtime's state, at program
// start as at every reset.
#include "firmware/app/screen_table.h"
#include "firmware/display/display_state.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/screens_state.h"
#include "firmware/stand/stand_state.h"
#include "firmware/widgets/widgets_state.h"

namespace {

RuntimeState FreshRuntimeState() {
    RuntimeState r;
    r.ScreenTable = kScreenTable;
    r.hooks = MakeUpwardHooks();
    return r;
}

}  // namespace

RuntimeState g_runtime = FreshRuntimeState();
DisplayState g_display;
MeasureState g_measure;
MenuState g_menu;
WidgetsState g_widgets;
ScreensState g_screens;

void ResetFirmware() {
    g_runtime = FreshRuntimeState();
    g_display = DisplayState{};
    g_measure = MeasureState{};
    g_menu = MenuState{};
    g_widgets = WidgetsState{};
    g_screens = ScreensState{};
    // The stand link's host side may be delivering: its state is replaced
    // under the link's lock.
    ResetStandState();
}
