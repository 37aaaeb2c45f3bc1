// Everything measurement changes as it runs: the capacity table with its
// row and unit column, the live force and the stand's travel, the slider's
// extremes and factors, overload, and the display fields. One instance,
// g_measure; the reset assigns a fresh one.
#pragma once

#include <cstdint>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"

struct MeasureState {
    // The capacity table (capacity_table.cpp): power-on recomputes the user
    // unit's columns of the current row.
    CapacityRows CapacityTable = kCapacityTable;
    int32_t g_cell_id = kStartCellRow;
    uint8_t g_unit = kUnitN;

    // Force acquisition (force.cpp, force_tick.cpp).
    ForceReading force;
    StandTravel travel;
    float tension_factor = NewtonsPerCountTable[kStartCellRow];  // newtons per count above zero
    float compression_factor = NewtonsPerCountTable[kStartCellRow];
    int32_t slider_highest = kNoHighestCount;
    int32_t slider_lowest = kNoLowestCount;
    uint8_t overloadActive = 0;
    uint32_t overloadCount = 0;
    float overloadEnter = 0.0f;
    float overloadLeave = 0.0f;
    // Whether the last tick took the force from the stand's stream (a test
    // mode) rather than the slider.
    bool forceFromStand = false;

    // The numbered value fields (display_field.cpp).
    DisplayField display_fields[kDisplayFieldCount];

    // The resolution of the last rounding, logged when it changes
    // (number_format.cpp).
    float last_resolution = 0.0f;
    // The unit name handed out by UnitName (units.cpp).
    char16_t unit_name[8] = {};
};

extern MeasureState g_measure;
