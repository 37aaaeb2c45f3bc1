// The list of the data memory screen: counting and finding readings by
// kind, and the five rows around the cursor.
#include "firmware/measure/display_field.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/measure/memory_store.h"
#include "firmware/screens/memory_views.h"
#include "firmware/screens/screens_state.h"

namespace {

// Value colours of the rows: the cursor row black, its neighbours dark
// grey, the outer rows grey.
constexpr uint8_t kRowPalettes[kMemoryListRows] = {kPaletteGrey, kPaletteDarkGrey, kPaletteBlack,
                                                          kPaletteDarkGrey, kPaletteGrey};

bool OutsideBand(float v, float a, float b) {
    // A crafted record may hold the limits the wrong way round.
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    return v < low || v > high;
}

bool OutsideTolerance(float v) {
    const SettingsRecord& s = g_runtime.settings;
    if (CurrentMemoryView().distanceBand) return OutsideBand(v, s.dist_tolerance_low, s.dist_tolerance_high);
    return OutsideBand(v, s.load_tolerance_low, s.load_tolerance_high);
}

}  // namespace

void countReadingKinds() {
    MemoryScreenState& m = g_screens.memory;
    for (uint8_t& n : m.kindCounts) n = 0;
    const int32_t count = MemoryCountInUse();
    // The file read once for the whole count, not once a reading (as
    // GetMemoryRecord would): it cannot change in between.
    LoadMemory();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t kind = ReadingKindOf(g_runtime.memory[i]);
        if (kind < kReadingKinds) ++m.kindCounts[kind];
    }
}

int32_t findReadingOfKind(uint8_t kind, int32_t index, int32_t direction) {
    const int32_t count = MemoryCountInUse();
    LoadMemory();  // once for the whole search
    while (index >= 0 && index < count) {
        if (ReadingKindOf(g_runtime.memory[index]) == kind) return index;
        index += direction;
    }
    return index;
}

bool OnlyForceReadings() {
    const MemoryScreenState& m = g_screens.memory;
    return m.kindCounts[kReadingTest] == 0 && m.kindCounts[kReadingCof] == 0;
}

void drawMemoryList(int32_t cursor) {
    MemoryScreenState& m = g_screens.memory;
    const uint8_t kind = m.memoryViewKind;
    for (int r = 0; r < kMemoryListRows; ++r) SetFieldPalette(kFieldListValues + r, kRowPalettes[r]);

    int32_t rows[kMemoryListRows];
    int32_t i = cursor;
    for (int r = kMemoryCursorRow; r >= 0; --r) {
        i = findReadingOfKind(kind, i, -1);
        rows[r] = i--;
    }
    i = cursor + 1;
    for (int r = kMemoryCursorRow + 1; r < kMemoryListRows; ++r) {
        i = findReadingOfKind(kind, i, +1);
        rows[r] = i++;
    }

    const int32_t count = MemoryCountInUse();
    LoadMemory();  // once for the five rows
    bool markerShown = false;
    for (int r = 0; r < kMemoryListRows; ++r) {
        const int value = kFieldListValues + r;
        const int number = kFieldListNumbers + r;
        FillField(number, kGlyphFill);
        FillField(value, kGlyphFill);
        const int32_t index = rows[r];
        if (index < 0 || index >= count) {
            // The end position, past the last reading, shows the view marker.
            if (index == count && !markerShown && !OnlyForceReadings()) {
                SetFieldText(value, m.viewMarker);
                markerShown = true;
            } else {
                FillField(number, u' ');
            }
            continue;
        }
        const float v = MemoryViewValue(g_runtime.memory[index]);
        if (g_runtime.settings.tolerance_enabled && OutsideTolerance(v)) SetFieldPalette(value, kPaletteRed);
        SetFieldFloat(value, v);
        SetFieldInt(number, index + 1);
    }
}
