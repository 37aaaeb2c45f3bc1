#include "firmware/measure/memory_store.h"

#include <algorithm>

#include "firmware/measure/transmit_line.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

constexpr uint32_t kExportPauseMs = 20;
// A Bluetooth keyboard needs longer to type each line.
constexpr uint32_t kExportPauseKeyboardMs = 500;

void SetCount(int32_t count) {
    g_runtime.settings.memory_count = count;
    SaveSettings();
}

}  // namespace

void storeReading(float firstValue, float secondValue, uint32_t readingKind) {
    const int capacity = MemorySlotCount();
    const int count = MemoryCountInUse();
    if (count < capacity) {
        PutMemoryRecord(firstValue, secondValue, readingKind, count);
        SetCount(count + 1);
    } else {
        // Full: the oldest reading goes and the new one takes the last slot.
        LoadMemory();
        std::copy(g_runtime.memory + 1, g_runtime.memory + capacity, g_runtime.memory);
        g_runtime.memory[capacity - 1] = MemoryRecord{firstValue, secondValue, readingKind};
        SaveMemory();
        SetCount(capacity);
    }
}

bool RemoveReading(int32_t k) {
    const int count = MemoryCountInUse();
    if (k < 0 || k >= count) return false;
    // The slot after the last reading keeps its old contents, as the slot
    // by slot move leaves it.
    LoadMemory();
    std::copy(g_runtime.memory + k + 1, g_runtime.memory + count, g_runtime.memory + k);
    SaveMemory();
    SetCount(count - 1);
    return true;
}

void clearMemory() {
    LoadMemory();
    std::fill(g_runtime.memory, g_runtime.memory + MemorySlotCount(), MemoryRecord{0.0f, 0.0f, 0});
    SaveMemory();
    SetCount(0);
}

void exportMemory() {
    const int count = MemoryCountInUse();
    for (int slot = 0; slot < count; ++slot) {
        const MemoryRecord r = GetMemoryRecord(slot);
        char16_t line[kReadingLineCapacity];
        // A kind no screen knows has no line.
        if (!BuildReadingLine(line, r.firstValue, r.secondValue, ReadingKindOf(r))) continue;
        TransmitLine(line);
        ExportDelayHook(g_runtime.settings.bt_keyboard_mode ? kExportPauseKeyboardMs : kExportPauseMs);
    }
}
