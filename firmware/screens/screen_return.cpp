#include "firmware/screens/screen_return.h"

#include "firmware/menu/menu_nav.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/screen_hooks.h"

void ReturnToScreen(int32_t state) {
    switch (state) {
        case kScreenTest:
            g_runtime.ScreenState = kScreenTest;
            startTestScreen();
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
