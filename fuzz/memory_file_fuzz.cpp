// Fuzzes the data memory file: whatever "Memorydata.bin" holds and whatever
// count of readings the settings claim, the memory screen opens from the
// STATS soft key and walks its list and views (deleting on the way), and
// the readings stay readable.
//
// Input: one byte of options (bit 0 GZB, bit 1 display flipped, bit 2
// tolerance band, bit 3 inch units), memory_count as 4 bytes little-endian,
// then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "firmware/runtime/menu_ids.h"
#include "fuzz/fuzz_gauge.h"

namespace {

constexpr size_t kPrefix = 5;

void OpenAndWalk(gzfuzz::GaugeHost& h, bool flipped) {
    // STATS is on the right soft key, which the flip puts under the left key.
    gzfuzz::PressKey(h, flipped ? kKeyLeft : kKeyRight);
    const int up = kKeyMiddle;
    const int down = kKeyBottom;
    const int act = flipped ? kKeyLeft : kKeyRight;  // delete, or the next view at the end
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3; ++i) gzfuzz::PressKey(h, down);
        gzfuzz::PressKey(h, up);
        // On to the end position (near enough in a short list), then the next view.
        for (int i = 0; i < 16; ++i) {
            if (TakeSnapshot().memoryCursor >= TakeSnapshot().memoryCount) break;
            gzfuzz::PressKey(h, down);
        }
        gzfuzz::PressKey(h, act);
        gzfuzz::PressKey(h, up);
        if (round % 2 == 1) gzfuzz::PressKey(h, act);  // a delete
    }
    gzfuzz::PressKey(h, flipped ? kKeyRight : kKeyLeft);  // leave
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kPrefix) return 0;
    const uint8_t options = data[0];
    SettingsRecord s = gzfuzz::DefaultSettings();
    std::memcpy(&s.memory_count, data + 1, sizeof s.memory_count);
    s.softkey2_action = kActionStats;
    s.display_flipped = (options & 2) ? 1 : 0;
    if (options & 4) {
        s.tolerance_enabled = 1;
        s.load_tolerance_low = -5.0f;
        s.load_tolerance_high = 20.0f;
        s.dist_tolerance_low = 1.0f;
        s.dist_tolerance_high = 10.0f;
    }
    if (options & 8) s.unit = kUnitsLbf;

    gzfuzz::GaugeHost& h = gzfuzz::StartGauge();
    gzfuzz::PutSettings(h, s);
    h.files[kMemoryFileName].assign(data + kPrefix, data + size);
    gzfuzz::Tick(h, 2);
    SelectModel(options & 1);  // the model list, after power-on
    OpenAndWalk(h, (options & 2) != 0);
    gzfuzz::FinishRun(h);
    return 0;
}
