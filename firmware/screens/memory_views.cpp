/*
 * Maps the data memory screen's view number onto a fixed five-row table. From that row it derives
 * what the view needs to show a reading: which of its two values, the field kind, the resolution
 * and the unit name index. Every query goes through ViewNumber, so a stray memoryView falls back
 * to view 1 instead of reading past the table. Views 1 and 2 follow the force unit, view 3 the
 * metric setting, and views 4 and 5 a fixed coefficient format.
 */
#include "firmware/screens/memory_views.h"

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/screens_state.h"
#include "firmware/measure/memory_store.h"

namespace {

// Rows are in view order, so view n is kViews[n - 1]; the switches below key on the same numbers
// and must keep this order.
constexpr MemoryViewInfo kViews[kMemoryViewCount] = {
    {{u'L', u' '}, kReadingForce, false, false},
    {{u'L', u't'}, kReadingTest, false, false},
    {{u'D', u't'}, kReadingTest, true, true},
    {{u'C', u's'}, kReadingCof, false, false},
    {{u'C', u'k'}, kReadingCof, true, true},
};

constexpr float kCofResolution = 0.001f;
constexpr float kMillimetreResolution = 0.02f;
constexpr float kInchResolution = 0.001f;

// A number outside 1..5, such as 0 or 6, is treated as view 1.
int32_t ViewNumber() {
    const int32_t view = g_screens.memory.memoryView;
    return view >= 1 && view <= kMemoryViewCount ? view : 1;
}

}  // namespace

const MemoryViewInfo& CurrentMemoryView() { return kViews[ViewNumber() - 1]; }

float MemoryViewValue(const MemoryRecord& r) { return CurrentMemoryView().secondValue ? r.secondValue : r.firstValue; }

uint8_t MemoryViewFieldKind() {
    switch (ViewNumber()) {
        case 1:
        case 2: return kFieldForce;
        case 3: return kFieldDistance;
        default: return kFieldNumber;
    }
}

float MemoryViewResolution() {
    switch (ViewNumber()) {
        case 1:
        case 2: return UnitResolution();
        case 3: return g_runtime.settings.metric_units ? kMillimetreResolution : kInchResolution;
        default: return kCofResolution;
    }
}

int MemoryViewUnitIndex() {
    switch (ViewNumber()) {
        case 1:
        case 2: return g_measure.g_unit;
        case 3: return g_runtime.settings.metric_units ? kUnitNameMm : kUnitNameIn;
        case 4: return kUnitNameStaticCof;
        default: return kUnitNameKineticCof;
    }
}

// Gives a 1-based view number and takes the first matching row, so kReadingCof finds view 4 and
// not 5. A kind with no row gives view 1.
int32_t FirstViewOfKind(uint8_t kind) {
    for (int32_t view = 1; view <= kMemoryViewCount; ++view) {
        if (kViews[view - 1].kind == kind) return view;
    }
    return 1;
}
