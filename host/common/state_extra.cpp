/*
 * Adds the firmware's screen and stand-link state to a JSON object. The values are read straight
 * from the firmware's globals at the moment of the call. AddScreenState sets one nested object per
 * group (menu, averaging, main screen, memory screen, info screen, stand) on the given state. It
 * also sets two plain numbers at the top level. MemoryScreenJson builds the memory screen's group.
 */
#include "host/common/state_extra.h"

#include "firmware/menu/menu_nav.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/info_screen_state.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/memory_screen_state.h"
#include "host/common/host_base.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_state.h"

namespace gzhost {

namespace {

// Copies g_memory_screen field by field. kindCounts becomes an array in the struct's order, and
// the five statistics become a nested object.
Json MemoryScreenJson() {
    const MemoryScreenState& m = g_memory_screen;
    Json j = Json::Object();
    j.Set("memoryCursor", Json::Int(m.memoryCursor));
    j.Set("memoryView", Json::Int(m.memoryView));
    j.Set("memoryViewKind", Json::Int(m.memoryViewKind));
    Json counts = Json::Array();
    for (uint8_t n : m.kindCounts) counts.Push(Json::Int(n));
    j.Set("kindCounts", counts);
    j.Set("deleteLabelShown", Json::Bool(m.deleteLabelShown));
    j.Set("returnScreenState", Json::Int(m.returnScreenState));
    // Converts the marker's 4 UTF-16 units to UTF-8 text.
    j.Set("viewMarker", Json::String(Utf16ToUtf8(m.viewMarker, 4)));
    Json statistics = Json::Object();
    statistics.Set("max", Json::Float(m.Statistics.max));
    statistics.Set("min", Json::Float(m.Statistics.min));
    statistics.Set("range", Json::Float(m.Statistics.range));
    statistics.Set("mean", Json::Float(m.Statistics.mean));
    statistics.Set("deviation", Json::Float(m.Statistics.deviation));
    j.Set("Statistics", statistics);
    return j;
}

}  // namespace

void AddScreenState(Json& state) {
    Json menu = Json::Object();
    menu.Set("currentMenu", Json::Int(currentMenu));
    menu.Set("highlightId", Json::Int(highlightId));
    // Written as the integer 0 or 1, unlike the Bool fields elsewhere in this state.
    menu.Set("passwordLocked", Json::Int(passwordLocked ? 1 : 0));
    state.Set("menu", menu);
    // The averaging phase stands at the top level; its timing and results go under "average".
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
    state.Set("memory_screen", MemoryScreenJson());
    Json info = Json::Object();
    info.Set("infoPage", Json::Int(g_info_screen.infoPage));
    info.Set("infoReturnState", Json::Int(g_info_screen.infoReturnState));
    state.Set("info_screen", info);
    // The same g_stand.testState appears here and again as stand.testState, so both always read
    // the same value.
    state.Set("test_state", Json::Int(g_stand.testState));

    Json stand = Json::Object();
    stand.Set("testState", Json::Int(g_stand.testState));
    // Computed by StandLinkLost() at the moment of the call rather than copied from g_stand.
    stand.Set("linkLost", Json::Bool(StandLinkLost()));
    stand.Set("lastStreamTick", Json::Int(g_stand.lastStreamTick));
    Json commands = Json::Array();
    // Each recent command becomes an object holding its code and an args array of its three floats
    // in the order arg1, arg2, arg3. The commands keep the order RecentStandCommands gives them.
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
