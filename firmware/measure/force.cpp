#include "firmware/measure/force.h"

#include "firmware/measure/capacity_table.h"

ForceReading g_force{};
StandTravel g_travel{};

float g_tension_factor = 3.5351e-03f;
float g_compression_factor = 3.5351e-03f;
int32_t g_slider_highest = -2147483647;
int32_t g_slider_lowest = 2147483647;

uint8_t overloadActive = 0;
uint32_t overloadCount = 0;
float overloadEnter = 0.0f;
float overloadLeave = 0.0f;

void ResetSliderExtremes() {
    g_slider_highest = -2147483647;
    g_slider_lowest = 2147483647;
}

void SetCountFactors(int row) {
    if (row < 0 || row >= kCapacityRows) return;
    g_tension_factor = NewtonsPerCountTable[row];
    g_compression_factor = NewtonsPerCountTable[row];
}

void ResetForceState() {
    g_force = ForceReading{};
    g_travel = StandTravel{};
    g_tension_factor = 3.5351e-03f;
    g_compression_factor = 3.5351e-03f;
    ResetSliderExtremes();
    overloadActive = 0;
    overloadCount = 0;
    overloadEnter = 0.0f;
    overloadLeave = 0.0f;
}
