// Unit names (the unit columns' menu ids are kUnitMenuIds, menu_ids.h).
#pragma once

#include <cstdint>

#include "firmware/runtime/menu_ids.h"

// Indexes of UnitName beyond the force units.
inline constexpr int kUnitNameMm = 6;
inline constexpr int kUnitNameIn = 7;
inline constexpr int kUnitNameStaticCof = 8;
inline constexpr int kUnitNameKineticCof = 9;

// UnitName is in firmware.h.

// Sets g_unit and metric_units from a unit setting.
void SelectUnit(int32_t unitId);
