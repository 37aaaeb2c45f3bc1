/*
 * Builds the hooks the runtime keeps for the lower folders. StartScreen sets ScreenState before it
 * starts that screen. Most hooks point straight at the function that serves them. The zero-force
 * hook instead sends a stand command with zero values.
 */
#include "firmware/app/screen_table.h"

#include "firmware/runtime/runtime_state.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/test_modes.h"

void StartScreen(int32_t screenState) {
    // Any state other than kScreenTest ends on the main screen, the menu and memory states
    // included.
    if (screenState == kScreenTest) {
        g_runtime.ScreenState = kScreenTest;
        startTestScreen();
    } else {
        g_runtime.ScreenState = kScreenMain;
        startMainScreen();
    }
}

UpwardHooks MakeUpwardHooks() {
    UpwardHooks h;
    h.startScreen = StartScreen;
    h.openMemoryScreen = openMemoryScreen;
    h.showInfoScreen = showInfoScreen;
    h.zeroStandForce = [] { SendStandCommand(kStandZeroForce, 0.0f, 0.0f, 0.0f); };
    h.standForce = SnapshotStandForce;
    h.standTravel = SnapshotStandTravel;
    h.restartStandLinkWatch = RestartStandLinkWatch;
    h.drawStartStopSymbol = drawStartStopSymbol;
    h.standStartStopAction = StandStartStopAction;
    h.standReturnAction = StandReturnAction;
    return h;
}
