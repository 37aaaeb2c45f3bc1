/*
 * Turns one firmware snapshot into the JSON object of the `state` line. BuildState calls
 * TakeSnapshot once and reads every value from that copy. It passes the memory records, settings
 * and force readings through the three helpers below and groups the other values into one
 * sub-object per screen. The helpers only read the record they are given and return a new object,
 * so nothing here keeps state between calls.
 */
#include "host/common/state_json.h"

#include <string>

#include "firmware/firmware.h"
#include "host/common/host_base.h"

namespace gzhost {

namespace {

// Used both for last_test_result and for each entry of the memory array, so the two have the same
// shape.
Json MemoryRecordJson(const MemoryRecord& r) {
    Json j = Json::Object();
    j.Set("firstValue", Json::Float(r.firstValue));
    j.Set("secondValue", Json::Float(r.secondValue));
    j.Set("readingKind", Json::Int(r.readingKind));
    return j;
}

Json SettingsJson(const SettingsRecord& s) {
    Json j = Json::Object();
// #f turns the field's name into a string, so each key is exactly the SettingsRecord member's
// name, and renaming a member renames its key in the output.
#define GZ_INT(f) j.Set(#f, Json::Int(s.f))
#define GZ_FLOAT(f) j.Set(#f, Json::Float(s.f))
    // Fixed-size texts end at their first 0 or their field's end: a crafted
    // file need not terminate them.
    GZ_INT(format_version);
    GZ_INT(unit);
    // The two text fields are set by hand because the macros only handle numbers.
    j.Set("user_unit_name", Json::String(Utf16ToUtf8(s.user_unit_name, 4)));
    GZ_FLOAT(user_unit_factor);
    GZ_INT(mode);
    GZ_FLOAT(load_tolerance_high);
    GZ_INT(tolerance_enabled);
    GZ_FLOAT(load_tolerance_low);
    GZ_FLOAT(tolerance_limit_1);
    GZ_FLOAT(tolerance_limit_2);
    GZ_INT(setting_id7);
    GZ_INT(baud_rate);
    GZ_INT(key_sound_ms);
    GZ_INT(tolerance_sound_ms);
    GZ_FLOAT(filter_value);
    GZ_INT(auto_off_s);
    GZ_INT(backlight_level);
    GZ_INT(softkey1_action);
    GZ_INT(softkey2_action);
    GZ_INT(language);
    GZ_INT(setting_id20);
    GZ_INT(display_flipped);
    GZ_INT(radix_period);
    GZ_INT(setting_id23);
    GZ_FLOAT(average_duration);
    GZ_FLOAT(cof_initial_delay);
    GZ_FLOAT(average_start_force);
    GZ_INT(shortfall_enabled);
    GZ_INT(average_sound_ms);
    GZ_INT(data_channel);
    GZ_INT(xmit_units);
    GZ_INT(xmit_comp);
    GZ_INT(memory_count);
    GZ_INT(xmit_tolerance);
    GZ_INT(password_enabled);
    GZ_INT(test_mode);
    GZ_INT(load_test_type);
    GZ_FLOAT(target_load);
    GZ_FLOAT(load_test_speed);
    GZ_INT(dist_test_type);
    GZ_FLOAT(target_distance);
    GZ_FLOAT(dist_test_speed);
    GZ_INT(break_test_type);
    GZ_FLOAT(min_break);
    GZ_FLOAT(break_drop_percent);
    GZ_FLOAT(break_test_speed);
    GZ_FLOAT(reserved_f172);
    GZ_INT(test_option_1161);
    GZ_INT(test_option_1162);
    GZ_INT(test_option_1163);
    GZ_INT(metric_units);
    GZ_FLOAT(sled_mass);
    GZ_INT(cof_enabled);
    GZ_INT(user_distance_mm);
    j.Set("user_factor_text", Json::String(Utf16ToUtf8(s.user_factor_text, 8)));
    GZ_FLOAT(user_resolution);
    GZ_FLOAT(dist_limit_1);
    GZ_FLOAT(dist_limit_2);
    GZ_FLOAT(dist_tolerance_high);
    GZ_FLOAT(dist_tolerance_low);
    GZ_INT(bt_keyboard_mode);
    GZ_INT(xmit_comp_minus);
#undef GZ_INT
#undef GZ_FLOAT
    return j;
}

// The keys are the ForceReading member names; all eight values go out as floats.
Json ForceJson(const ForceReading& f) {
    Json j = Json::Object();
    j.Set("current", Json::Float(f.current));
    j.Set("net", Json::Float(f.net));
    j.Set("peakComp", Json::Float(f.peakComp));
    j.Set("peakTens", Json::Float(f.peakTens));
    j.Set("netPeakComp", Json::Float(f.netPeakComp));
    j.Set("netPeakTens", Json::Float(f.netPeakTens));
    j.Set("tareOffset", Json::Float(f.tareOffset));
    j.Set("average", Json::Float(f.average));
    return j;
}

}  // namespace

Json BuildState(uint32_t timeMs) {
    const FirmwareSnapshot s = TakeSnapshot();
    Json j = Json::Object();
    j.Set("time_ms", Json::Int(timeMs));
    j.Set("screen", Json::Int(s.screen));
    j.Set("device_off", Json::Int(s.poweredOff));
    j.Set("model", Json::Int(s.model));
    // Several keys differ from the snapshot's field names (capacityRow becomes g_cell_id,
    // poweredOff becomes device_off, displayFlipped becomes display_flip_active), so a rename on
    // either side must keep the key text.
    j.Set("g_cell_id", Json::Int(s.capacityRow));
    j.Set("g_unit", Json::Int(s.unit));
    j.Set("menu_open", Json::Int(s.menuOpen));
    j.Set("modal_screen_open", Json::Int(s.modalScreenOpen));
    j.Set("display_flip_active", Json::Int(s.displayFlipped));
    j.Set("force", ForceJson(s.force));

    Json travel = Json::Object();
    travel.Set("distance", Json::Float(s.travel.distance));
    travel.Set("distanceRel", Json::Float(s.travel.distanceRel));
    j.Set("travel", travel);

    j.Set("last_test_result", MemoryRecordJson(s.lastTestResult));
    j.Set("overloadCount", Json::Int(s.overloadCount));
    j.Set("overloadActive", Json::Int(s.overloadActive));
    j.Set("settings", SettingsJson(s.settings));

    Json memory = Json::Array();
    // Only records 0 to memoryCount - 1 go out; a count of 0 gives an empty array rather than a
    // missing key.
    for (int i = 0; i < s.memoryCount; ++i) memory.Push(MemoryRecordJson(s.memory[i]));
    j.Set("memory", memory);

    Json menu = Json::Object();
    menu.Set("currentMenu", Json::Int(s.currentMenu));
    menu.Set("highlightId", Json::Int(s.highlightId));
    // The bool is written as the integer 1 or 0 here, while shortfallOccurred and the main
    // screen's flags below go out as JSON booleans.
    menu.Set("passwordLocked", Json::Int(s.passwordLocked ? 1 : 0));
    j.Set("menu", menu);

    // The average screen's state number sits at the top level, apart from the "average" object
    // that holds its timing and friction values.
    j.Set("average_state", Json::Int(s.averageState));
    Json average = Json::Object();
    average.Set("phaseEndMs", Json::Int(s.phaseEndMs));
    average.Set("averageStartMs", Json::Int(s.averageStartMs));
    average.Set("averageCount", Json::Int(s.averageCount));
    average.Set("shortfallOccurred", Json::Bool(s.shortfallOccurred));
    average.Set("shortfallElapsedMs", Json::Int(s.shortfallElapsedMs));
    average.Set("cofStatic", Json::Float(s.staticFriction));
    average.Set("cofKinetic", Json::Float(s.kineticFriction));
    j.Set("average", average);

    Json mainScreen = Json::Object();
    mainScreen.Set("PeakPanelLayout", Json::Int(s.peakPanelLayout));
    mainScreen.Set("toleranceInBand", Json::Bool(s.toleranceInBand));
    mainScreen.Set("blinkActive", Json::Bool(s.blinkActive));
    mainScreen.Set("tensionMarkerX", Json::Int(s.tensionMarkerX));
    mainScreen.Set("compressionMarkerX", Json::Int(s.compressionMarkerX));
    j.Set("main_screen", mainScreen);

    Json memoryScreen = Json::Object();
    memoryScreen.Set("memoryCursor", Json::Int(s.memoryCursor));
    memoryScreen.Set("memoryView", Json::Int(s.memoryView));
    memoryScreen.Set("memoryViewKind", Json::Int(s.memoryViewKind));
    Json counts = Json::Array();
    // Every element of kindCounts goes out in order, widened from a byte to an integer.
    for (uint8_t n : s.kindCounts) counts.Push(Json::Int(n));
    memoryScreen.Set("kindCounts", counts);
    memoryScreen.Set("deleteLabelShown", Json::Bool(s.deleteLabelShown));
    memoryScreen.Set("returnScreenState", Json::Int(s.memoryReturnScreen));
    memoryScreen.Set("viewMarker", Json::String(Utf16ToUtf8(s.viewMarker, 4)));
    Json statistics = Json::Object();
    statistics.Set("max", Json::Float(s.statistics.max));
    statistics.Set("min", Json::Float(s.statistics.min));
    statistics.Set("range", Json::Float(s.statistics.range));
    statistics.Set("mean", Json::Float(s.statistics.mean));
    statistics.Set("deviation", Json::Float(s.statistics.deviation));
    memoryScreen.Set("Statistics", statistics);
    j.Set("memory_screen", memoryScreen);

    Json info = Json::Object();
    info.Set("infoPage", Json::Int(s.infoPage));
    info.Set("infoReturnState", Json::Int(s.infoReturnScreen));
    j.Set("info_screen", info);
    // The same testState value is written twice: here at the top level and again as
    // stand.testState.
    j.Set("test_state", Json::Int(s.testState));

    Json stand = Json::Object();
    stand.Set("testState", Json::Int(s.testState));
    stand.Set("linkLost", Json::Bool(s.standLinkLost));
    stand.Set("lastStreamTick", Json::Int(s.lastStreamMs));
    Json commands = Json::Array();
    // Each recent command becomes {code, args}, and args always holds exactly three floats (arg1,
    // arg2, arg3), whether or not the command uses them.
    for (const StandCommand& c : s.recentCommands) {
        Json command = Json::Object();
        command.Set("code", Json::Int(c.code));
        Json args = Json::Array();
        for (float a : {c.arg1, c.arg2, c.arg3}) args.Push(Json::Float(a));
        command.Set("args", args);
        commands.Push(command);
    }
    stand.Set("commands", commands);
    j.Set("stand", stand);
    return j;
}

}  // namespace gzhost
