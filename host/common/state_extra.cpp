#include "host/common/state_extra.h"

#include "firmware/menu/menu_nav.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/main_screen.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_state.h"

namespace gzhost {

void AddScreenState(Json& state) {
    Json menu = Json::Object();
    menu.Set("currentMenu", Json::Int(currentMenu));
    menu.Set("highlightId", Json::Int(highlightId));
    menu.Set("passwordLocked", Json::Int(passwordLocked ? 1 : 0));
    state.Set("menu", menu);
    state.Set("average_state", Json::Int(AverageState));
    Json average = Json::Object();
    average.Set("phaseEndMs", Json::Int(phaseEndMs));
    average.Set("averageStartMs", Json::Int(averageStartMs));
    average.Set("averageCount", Json::Int(averageCount));
    average.Set("shortfallOccurred", Json::Bool(shortfallOccurred));
    average.Set("shortfallElapsedMs", Json::Int(shortfallElapsedMs));
    average.Set("cofStatic", Json::Float(cofStatic));
    average.Set("cofKinetic", Json::Float(cofKinetic));
    state.Set("average", average);
    Json mainScreen = Json::Object();
    mainScreen.Set("PeakPanelLayout", Json::Int(PeakPanelLayout));
    mainScreen.Set("toleranceInBand", Json::Bool(toleranceInBand));
    mainScreen.Set("blinkActive", Json::Bool(blinkActive));
    mainScreen.Set("tensionMarkerX", Json::Int(tensionMarkerX));
    mainScreen.Set("compressionMarkerX", Json::Int(compressionMarkerX));
    state.Set("main_screen", mainScreen);
    state.Set("test_state", Json::Int(g_stand.testState));

    Json stand = Json::Object();
    stand.Set("testState", Json::Int(g_stand.testState));
    stand.Set("linkLost", Json::Bool(StandLinkLost()));
    stand.Set("lastStreamTick", Json::Int(g_stand.lastStreamTick));
    Json commands = Json::Array();
    for (const StandCommand& c : RecentStandCommands()) {
        Json command = Json::Object();
        command.Set("code", Json::Int(c.code));
        Json args = Json::Array();
        for (float a : {c.arg1, c.arg2, c.arg3}) args.Push(Json::Float(a));
        command.Set("args", args);
        commands.Push(command);
    }
    stand.Set("commands", commands);
    state.Set("stand", stand);
}

}  // namespace gzhost
