/*
 * Reads the current row's capacity and resolutions from the runtime table, clamping g_cell_id into
 * 0..7 first.
 */
#include "firmware/measure/capacity_table.h"

#include "firmware/measure/measure_state.h"

int CurrentCellRow() {
    const int32_t row = g_measure.g_cell_id;
    if (row < 0) return 0;
    return row >= kCapacityRows ? kCapacityRows - 1 : row;
}

float CapacityNewtons() { return g_measure.CapacityTable[CurrentCellRow()][kUnitN]; }

float ResolutionNewtons() { return g_measure.CapacityTable[CurrentCellRow()][kResolutionColumn + kUnitN]; }

float UnitResolution() {
    // A g_unit of 6 or above reads the newton column instead.
    const int column = g_measure.g_unit < 6 ? static_cast<int>(g_measure.g_unit) : static_cast<int>(kUnitN);
    return g_measure.CapacityTable[CurrentCellRow()][kResolutionColumn + column];
}
