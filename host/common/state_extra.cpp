#include "host/common/state_extra.h"

#include "firmware/menu/menu_nav.h"
#include "firmware/menu/menu_state.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/screens_state.h"

namespace gzhost {

void AddScreenState(Json& state) {
    // Until the menu, average mode and test screens exist they report their
    // program-start values.
    Json menu = Json::Object();
    menu.Set("currentMenu", Json::Int(g_menu.nav.currentMenu));
    menu.Set("highlightId", Json::Int(g_menu.nav.highlightId));
    menu.Set("passwordLocked", Json::Int(g_menu.nav.passwordLocked ? 1 : 0));
    state.Set("menu", menu);
    state.Set("average_state", Json::Int(g_screens.average.AverageState));
    Json average = Json::Object();
    average.Set("phaseEndMs", Json::Int(g_screens.average.phaseEndMs));
    average.Set("averageStartMs", Json::Int(g_screens.average.averageStartMs));
    average.Set("averageCount", Json::Int(g_screens.average.averageCount));
    average.Set("shortfallOccurred", Json::Bool(g_screens.average.shortfallOccurred));
    average.Set("shortfallElapsedMs", Json::Int(g_screens.average.shortfallElapsedMs));
    average.Set("cofStatic", Json::Float(g_screens.average.cofStatic));
    average.Set("cofKinetic", Json::Float(g_screens.average.cofKinetic));
    state.Set("average", average);
    Json mainScreen = Json::Object();
    mainScreen.Set("PeakPanelLayout", Json::Int(g_screens.main.PeakPanelLayout));
    mainScreen.Set("toleranceInBand", Json::Bool(g_screens.main.toleranceInBand));
    mainScreen.Set("blinkActive", Json::Bool(g_screens.main.blinkActive));
    mainScreen.Set("tensionMarkerX", Json::Int(g_screens.main.tensionMarkerX));
    mainScreen.Set("compressionMarkerX", Json::Int(g_screens.main.compressionMarkerX));
    state.Set("main_screen", mainScreen);
    state.Set("test_state", Json::Int(0));
}

}  // namespace gzhost
