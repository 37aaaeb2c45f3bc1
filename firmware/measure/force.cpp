/*
 * Resets the slider extremes to far-out sentinels and sets both newton-per-count factors from a
 * capacity row, ignoring rows outside 0..7.
 */
#include "firmware/measure/force.h"

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"

void ResetSliderExtremes() {
    g_measure.slider_highest = kNoHighestCount;
    g_measure.slider_lowest = kNoLowestCount;
}

void SetCountFactors(int row) {
    if (row < 0 || row >= kCapacityRows) return;
    g_measure.tension_factor = NewtonsPerCountTable[row];
    g_measure.compression_factor = NewtonsPerCountTable[row];
}
