#include "host/common/state_json.h"

#include <string>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "host/common/host_base.h"
#include "host/common/state_extra.h"

namespace gzhost {

namespace {

Json MemoryRecordJson(const MemoryRecord& r) {
    Json j = Json::Object();
    j.Set("firstValue", Json::Float(r.firstValue));
    j.Set("secondValue", Json::Float(r.secondValue));
    j.Set("readingKind", Json::Int(r.readingKind));
    return j;
}

Json SettingsJson() {
    const SettingsRecord& s = g_runtime.settings;
    Json j = Json::Object();
#define GZ_INT(f) j.Set(#f, Json::Int(s.f))
#define GZ_FLOAT(f) j.Set(#f, Json::Float(s.f))
    // Fixed-size texts end at their first 0 or their field's end: a crafted
    // file need not terminate them.
    GZ_INT(format_version);
    GZ_INT(unit);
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

}  // namespace

Json BuildState(uint32_t timeMs) {
    Json j = Json::Object();
    j.Set("time_ms", Json::Int(timeMs));
    j.Set("screen", Json::Int(g_runtime.ScreenState));
    j.Set("device_off", Json::Int(g_runtime.device_off));
    j.Set("model", Json::Int(g_runtime.model));
    j.Set("g_cell_id", Json::Int(g_measure.g_cell_id));
    j.Set("g_unit", Json::Int(g_measure.g_unit));
    j.Set("menu_open", Json::Int(g_runtime.menu_open));
    j.Set("modal_screen_open", Json::Int(g_runtime.modal_screen_open));
    j.Set("display_flip_active", Json::Int(g_runtime.display_flip_active));

    Json force = Json::Object();
    force.Set("current", Json::Float(g_measure.force.current));
    force.Set("net", Json::Float(g_measure.force.net));
    force.Set("peakComp", Json::Float(g_measure.force.peakComp));
    force.Set("peakTens", Json::Float(g_measure.force.peakTens));
    force.Set("netPeakComp", Json::Float(g_measure.force.netPeakComp));
    force.Set("netPeakTens", Json::Float(g_measure.force.netPeakTens));
    force.Set("tareOffset", Json::Float(g_measure.force.tareOffset));
    force.Set("average", Json::Float(g_measure.force.average));
    j.Set("force", force);

    Json travel = Json::Object();
    travel.Set("distance", Json::Float(g_measure.travel.distance));
    travel.Set("distanceRel", Json::Float(g_measure.travel.distanceRel));
    j.Set("travel", travel);

    j.Set("last_test_result", MemoryRecordJson(g_runtime.last_test_result));
    j.Set("overloadCount", Json::Int(g_measure.overloadCount));
    j.Set("overloadActive", Json::Int(g_measure.overloadActive));
    j.Set("settings", SettingsJson());

    Json memory = Json::Array();
    const int count = MemoryCountInUse();
    for (int i = 0; i < count; ++i) memory.Push(MemoryRecordJson(g_runtime.memory[i]));
    j.Set("memory", memory);

    // Screens add their own state (menu, average mode, tests).
    AddScreenState(j);
    return j;
}

}  // namespace gzhost
