// Load-cell capacities and display resolutions per unit column.
#pragma once

#include <array>
#include <cstdint>

#include "firmware/firmware.h"

inline constexpr int kCapacityRows = 8;
inline constexpr int kCapacityColumns = 15;

// Unit columns (g_unit): UnitColumn, in firmware.h.
inline constexpr int kResolutionColumn = 7;  // resolution of unit u = column 7 + u

using CapacityRows = std::array<std::array<float, kCapacityColumns>, kCapacityRows>;

// The table as the program starts. Columns 0..5 capacity (kgf, lbf, N, OZF,
// gf, user), 6 the gf capacity again, 7..12 resolution in the same units,
// 13 a decimals hint, 14 unused. Power-on recomputes the user columns of
// the current row in the runtime copy, g_measure.CapacityTable.
inline constexpr CapacityRows kCapacityTable = {{
    {1, 2, 10, 32, 1000, 10, 1000, 0.0001f, 0.0002f, 0.001f, 0.005f, 0.1f, 0.001f, 4, 0},
    {2.5f, 5, 25, 80, 2000, 25, 2000, 0.0002f, 0.0005f, 0.002f, 0.01f, 0.2f, 0.002f, 3, 0},
    {5, 10, 50, 160, 5000, 50, 5000, 0.0005f, 0.001f, 0.005f, 0.02f, 0.5f, 0.005f, 3, 0},
    {10, 20, 100, 320, 10000, 100, 10000, 0.001f, 0.002f, 0.01f, 0.05f, 1, 0.01f, 3, 0},
    {25, 50, 250, 800, 25000, 250, 25000, 0.002f, 0.005f, 0.02f, 0.1f, 2, 0.02f, 2, 0},
    {50, 100, 500, 1600, 50000, 500, 50000, 0.005f, 0.01f, 0.05f, 0.2f, 5, 0.05f, 2, 0},
    {100, 200, 1000, 3200, 99999, 1000, 99999, 0.01f, 0.02f, 0.1f, 1, 10, 0.1f, 0, 0},
    {250, 500, 2500, 8000, 99999, 2500, 99999, 0.02f, 0.05f, 0.2f, 2, 20, 0.2f, 0, 0},
}};

// Newtons per converter count, by row (the host's capacity list).
inline constexpr float NewtonsPerCountTable[kCapacityRows] = {
    7.0702e-05f, 1.76755e-04f, 3.5351e-04f, 7.0702e-04f,
    1.76755e-03f, 3.5351e-03f, 7.0702e-03f, 1.76755e-02f,
};

// The row power-on starts from before the device parameter is read.
inline constexpr int32_t kStartCellRow = 5;

// g_cell_id clamped to a valid row, so a stray value never indexes outside.
int CurrentCellRow();
// CapacityNewtons, ResolutionNewtons and UnitResolution are in firmware.h.

