// Load-cell capacities and display resolutions per unit column.
#pragma once

#include <cstdint>

inline constexpr int kCapacityRows = 8;
inline constexpr int kCapacityColumns = 15;

// Unit columns (g_unit).
enum UnitColumn : uint8_t { kUnitKgf = 0, kUnitLbf = 1, kUnitN = 2, kUnitOzf = 3, kUnitGf = 4, kUnitUser = 5 };
inline constexpr int kResolutionColumn = 7;  // resolution of unit u = column 7 + u

extern float CapacityTable[kCapacityRows][kCapacityColumns];
extern const float NewtonsPerCountTable[kCapacityRows];

extern int32_t g_cell_id;
extern uint8_t g_unit;

// g_cell_id clamped to a valid row, so a stray value never indexes outside.
int CurrentCellRow();
// The capacity: the newton column of the current row.
float CapacityNewtons();
float ResolutionNewtons();
// The display resolution of the current row in the unit column g_unit.
float CurrentUnitResolution();

void ResetCapacityTable();
