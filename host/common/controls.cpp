/*
 * Handlers for the capacity and model lists: a capacity row in range is logged with its range and
 * resolution, then made the firmware's cell and count factors; model rows other than 0 or 1 are
 * ignored.
 */
#include "host/common/controls.h"

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"

namespace gzhost {

void OnCapacitySelected(int row) {
    if (row < 0 || row >= kCapacityRows) return;
    // Units below 6 read their own table column; any other unit reads the kUnitN column.
    const int column = g_measure.g_unit < 6 ? static_cast<int>(g_measure.g_unit) : static_cast<int>(kUnitN);
    LogPrintf("cur_sel:%d", row);
    LogPrintf(",range:%g,res:%f\n", static_cast<double>(g_measure.CapacityTable[row][column]),
              static_cast<double>(g_measure.CapacityTable[row][kResolutionColumn + column]));
    g_measure.g_cell_id = row;
    SetCountFactors(row);
}

void OnModelSelected(int row) {
    if (row == 0 || row == 1) g_runtime.model = static_cast<uint8_t>(row);
}

}  // namespace gzhost
