// One reset that returns the whole firmware to its program-start state, so
// that every test starts clean. Each subsystem adds its own reset here.
#include "firmware/display/lcd.h"
#include "firmware/display/startup_font.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/menu/editor.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/menu/settings_binding.h"
#include "firmware/measure/number_format.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/info_screen_state.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/memory_screen_state.h"
#include "firmware/stand/stand_state.h"

void ResetFirmware() {
    ResetMainLoopState();
    ResetKeypadState();
    ResetSettingsState();
    ResetDeviceServicesState();
    ResetLcdState();
    ResetCapacityTable();
    ResetForceState();
    ResetMenuTableState();
    ResetMenuTextState();
    ResetMenuNavState();
    ResetEditorState();
    ResetSettingsBindingState();
    ResetStartupFontState();
    ResetNumberFormatState();
    ResetDisplayFieldState();
    ResetMainScreenState();
    ResetAverageModeState();
    g_memory_screen = MemoryScreenState{};
    g_info_screen = InfoScreenState{};
    ResetStandState();
}
