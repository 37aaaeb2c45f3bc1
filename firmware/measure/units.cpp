#include "firmware/measure/capacity_table.h"
#include "firmware/runtime/screen_hooks.h"
#include "firmware/runtime/settings.h"

void SelectUnit(int32_t unitId) {
    switch (unitId) {
        case 1003: g_unit = kUnitLbf; g_settings.metric_units = 0; break;
        case 1005: g_unit = kUnitKgf; g_settings.metric_units = 1; break;
        case 1006: g_unit = kUnitOzf; g_settings.metric_units = 0; break;
        case 1007: g_unit = kUnitGf; g_settings.metric_units = 1; break;
        case 1008: g_unit = kUnitUser; g_settings.metric_units = g_settings.user_distance_mm; break;
        default: g_unit = kUnitN; g_settings.metric_units = 1; break;
    }
}
