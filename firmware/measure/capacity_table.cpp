#include "firmware/measure/capacity_table.h"

#include "firmware/measure/measure_state.h"

int CurrentCellRow() {
    const int32_t row = g_measure.g_cell_id;
    if (row < 0) return 0;
    return row >= kCapacityRows ? kCapacityRows - 1 : row;
}

float CapacityNewtons() { return g_measure.CapacityTable[CurrentCellRow()][kUnitN]; }

float ResolutionNewtons() { return g_measure.CapacityTable[CurrentCellRow()][kResolutionColumn + kUnitN]; }
