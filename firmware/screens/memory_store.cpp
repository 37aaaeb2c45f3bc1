#include "firmware/screens/memory_store.h"

#include "firmware/display/lcd.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"

void storeReading(float firstValue, float secondValue, uint32_t readingKind) {
    const int capacity = MemorySlotCount();
    const int count = MemoryCountInUse();
    if (count < capacity) {
        PutMemoryRecord(firstValue, secondValue, readingKind, count);
        g_runtime.settings.memory_count = count + 1;
    } else {
        // Full: the oldest reading goes. The shift is made in memory and the
        // file written once, with the new reading in the last slot.
        LoadMemory();
        for (int i = 0; i + 1 < capacity; ++i) g_runtime.memory[i] = g_runtime.memory[i + 1];
        PutMemoryRecord(firstValue, secondValue, readingKind, capacity - 1);
        g_runtime.settings.memory_count = capacity;
    }
    // The SAVE labels show the count; only the screens with soft keys show them.
    if (g_runtime.ScreenState != kScreenMain && g_runtime.ScreenState != kScreenTest) return;
    if (g_runtime.settings.softkey1_action == kActionSave) drawSoftkey(kSoftkeyLeft);
    if (g_runtime.settings.softkey2_action == kActionSave) drawSoftkey(kSoftkeyRight);
}
