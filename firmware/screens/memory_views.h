// The five views of the data memory screen: which value of which reading
// kind each shows, in what format and against which tolerance band.
#pragma once

#include <cstdint>

#include "firmware/runtime/settings.h"

inline constexpr int32_t kMemoryViewCount = 5;

struct MemoryViewInfo {
    char16_t name[2];    // the view marker's first two characters
    uint8_t kind;        // the reading kind it lists
    bool secondValue;    // shows the second value of the reading
    bool distanceBand;   // checked against the distance limits, else the load limits
};

// The view shown now (view 1 for a stray number).
const MemoryViewInfo& CurrentMemoryView();
// The value of a reading that the current view shows.
float MemoryViewValue(const MemoryRecord& r);
// Display field kind and resolution of the view's values.
uint8_t MemoryViewFieldKind();
float MemoryViewResolution();
// UnitName index of the view's unit box.
int MemoryViewUnitIndex();
// The first view that lists a reading kind (1, 2 or 4).
int32_t FirstViewOfKind(uint8_t kind);
