// Unit names (the unit columns' menu ids are kUnitMenuIds, menu_ids.h).
#pragma once

#include <cstdint>

#include "firmware/menu/menu_ids.h"

// Indexes of UnitName beyond the force units.
inline constexpr int kUnitNameMm = 6;
inline constexpr int kUnitNameIn = 7;
inline constexpr int kUnitNameStaticCof = 8;
inline constexpr int kUnitNameKineticCof = 9;

// The name of a unit column (0..5), of mm (6), in (7), or the COF symbols
// (8, 9); "ERR" for anything else. Valid until the next call.
const char16_t* UnitName(int index);
