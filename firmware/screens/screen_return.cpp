/*
 * Rebuilds the screen an overlay returns to. Only the default path sets ScreenState here, and any
 * state besides the test screen and the menu lands on the main screen.
 */
#include "firmware/screens/screen_return.h"

#include "firmware/menu/menu_nav.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/main_screen.h"

void ReturnToScreen(int32_t state) {
    switch (state) {
        case kScreenTest:
            g_runtime.hooks.startScreen(kScreenTest);  // the stand's screen, above this folder
            break;
        case kScreenMenu:
            RedrawMenu();  // takes the screen over itself
            break;
        default:
            g_runtime.ScreenState = kScreenMain;
            startMainScreen();
            break;
    }
}
