#include "firmware/menu/memory_actions.h"

#include "firmware/measure/transmit_line.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

constexpr uint32_t kExportPauseMs = 20;
// A Bluetooth keyboard needs longer to type each line.
constexpr uint32_t kExportPauseKeyboardMs = 500;

// Two values on one line: the first line's carriage return becomes "*" and
// the second line follows from the place of its line feed.
int BuildPairLine(char16_t* line, float first, int firstKind, float second, int secondKind) {
    const int n = BuildTransmitLine(line, first, firstKind);
    line[n - 2] = u'*';
    return n - 1 + BuildTransmitLine(line + n - 1, second, secondKind);
}

void Transmit(const char16_t* line) {
    char narrow[2 * kTransmitLineCapacity];
    int i = 0;
    for (; i < static_cast<int>(sizeof narrow) - 1 && line[i] != 0; ++i) narrow[i] = static_cast<char>(line[i] & 0xFF);
    narrow[i] = 0;
    TransmitText(narrow);
}

}  // namespace

void clearMemory() {
    for (int slot = 0; slot < MemorySlotCount(); ++slot) PutMemoryRecord(0.0f, 0.0f, 0, slot);
    g_runtime.settings.memory_count = 0;
}

void exportMemory() {
    const int count = MemoryCountInUse();
    for (int slot = 0; slot < count; ++slot) {
        const MemoryRecord r = GetMemoryRecord(slot);
        char16_t line[2 * kTransmitLineCapacity];
        switch (r.readingKind & 0xFF) {
            case 0: BuildTransmitLine(line, r.firstValue, kTransmitForce); break;
            case 1: BuildPairLine(line, r.firstValue, kTransmitForce, r.secondValue, kTransmitDistance); break;
            case 2: BuildPairLine(line, r.firstValue, kTransmitStaticCof, r.secondValue, kTransmitKineticCof); break;
            default: continue;  // not a reading any screen knows
        }
        Transmit(line);
        ExportDelayHook(g_runtime.settings.bt_keyboard_mode ? kExportPauseKeyboardMs : kExportPauseMs);
    }
}
