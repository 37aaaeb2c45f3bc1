// What the top layer gives the folders below it: the table of screens the
// scheduler dispatches to, and the hooks through which a lower folder
// reaches a higher one (runtime/hooks.h). The reset puts both in g_runtime.
#pragma once

#include <array>
#include <cstdint>

#include "firmware/app/scheduler.h"
#include "firmware/menu/editor.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/runtime/hooks.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/screens/info_screen.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/screens/main_screen.h"
#include "firmware/stand/test_screen.h"

// Key handler and periodic work of each ScreenState, as the program starts.
inline constexpr std::array<ScreenEntry, kScreenCount> kScreenTable = {{
    {MenuKey, nullptr},
    {memoryScreenKey, updateMemoryScreen},
    {mainScreenKey, MainScreenPeriodic},
    {testScreenKey, updateTestScreen},
    {EditorKey, nullptr},
    {infoScreenKey, updateInfoScreen},
}};

// Sets ScreenState to the main or the test screen (kScreenTest; anything
// else is the main screen) and starts it.
void StartScreen(int32_t screenState);

// Every hook, served by the folder that owns it.
UpwardHooks MakeUpwardHooks();
