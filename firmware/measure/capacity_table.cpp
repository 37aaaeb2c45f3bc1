#include "firmware/measure/capacity_table.h"

#include <cstring>

namespace {

// Columns 0..5 capacity (kgf, lbf, N, OZF, gf, user), 6 the gf capacity again,
// 7..12 resolution in the same units, 13 a decimals hint, 14 unused.
constexpr float kInitialCapacityTable[kCapacityRows][kCapacityColumns] = {
    {1, 2, 10, 32, 1000, 10, 1000, 0.0001f, 0.0002f, 0.001f, 0.005f, 0.1f, 0.001f, 4, 0},
    {2.5f, 5, 25, 80, 2000, 25, 2000, 0.0002f, 0.0005f, 0.002f, 0.01f, 0.2f, 0.002f, 3, 0},
    {5, 10, 50, 160, 5000, 50, 5000, 0.0005f, 0.001f, 0.005f, 0.02f, 0.5f, 0.005f, 3, 0},
    {10, 20, 100, 320, 10000, 100, 10000, 0.001f, 0.002f, 0.01f, 0.05f, 1, 0.01f, 3, 0},
    {25, 50, 250, 800, 25000, 250, 25000, 0.002f, 0.005f, 0.02f, 0.1f, 2, 0.02f, 2, 0},
    {50, 100, 500, 1600, 50000, 500, 50000, 0.005f, 0.01f, 0.05f, 0.2f, 5, 0.05f, 2, 0},
    {100, 200, 1000, 3200, 99999, 1000, 99999, 0.01f, 0.02f, 0.1f, 1, 10, 0.1f, 0, 0},
    {250, 500, 2500, 8000, 99999, 2500, 99999, 0.02f, 0.05f, 0.2f, 2, 20, 0.2f, 0, 0},
};

}  // namespace

float CapacityTable[kCapacityRows][kCapacityColumns];

const float NewtonsPerCountTable[kCapacityRows] = {
    7.0702e-05f, 1.76755e-04f, 3.5351e-04f, 7.0702e-04f,
    1.76755e-03f, 3.5351e-03f, 7.0702e-03f, 1.76755e-02f,
};

int32_t g_cell_id = 5;
uint8_t g_unit = kUnitN;

int CurrentCellRow() {
    if (g_cell_id < 0) return 0;
    return g_cell_id >= kCapacityRows ? kCapacityRows - 1 : g_cell_id;
}

float CapacityNewtons() { return CapacityTable[CurrentCellRow()][kUnitN]; }

float ResolutionNewtons() { return CapacityTable[CurrentCellRow()][kResolutionColumn + kUnitN]; }

float CurrentUnitResolution() {
    const int column = g_unit < 6 ? static_cast<int>(g_unit) : static_cast<int>(kUnitN);
    return CapacityTable[CurrentCellRow()][kResolutionColumn + column];
}

void ResetCapacityTable() {
    std::memcpy(CapacityTable, kInitialCapacityTable, sizeof CapacityTable);
    g_cell_id = 5;
    g_unit = kUnitN;
}

namespace {
// The table holds its initial values from program start.
const bool kTableLoaded = (ResetCapacityTable(), true);
}  // namespace
