// Fuzzes the data memory file: whatever "Memorydata.bin" holds and whatever
// count of readings the settings claim, the memory screen opens from the
// STATS soft key and walks its list and views (deleting on the way), and
// the readings stay readable. The power-on before it is taken once for each
// options byte and put back for every input (fuzz/gauge_image.h), which then
// reads the file as the power-on does.
//
// Input: one byte of options (bit 0 GZB, bit 1 display flipped, bit 2
// tolerance band, bit 3 inch units), memory_count as 4 bytes little-endian,
// then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/screens_state.h"
#include "fuzz/fuzz_gauge.h"
#include "fuzz/gauge_image.h"

namespace {

constexpr size_t kPrefix = 5;

void OpenAndWalk(gzfuzz::GaugeHost& h, bool flipped) {
    // STATS is on the right soft key, which the flip puts under the left key.
    gzfuzz::PressKey(h, flipped ? kKeyLeft : kKeyRight);
    const int up = kKeyMiddle;
    const int down = kKeyBottom;
    const int act = flipped ? kKeyLeft : kKeyRight;  // delete, or the next view at the end
    // A press that leaves the cursor where it was (at the end position, or
    // on the last reading where there is none) shows the same again: the
    // walk goes on instead of repeating it.
    const auto moved = [&](int key) {
        const int32_t before = g_screens.memory.memoryCursor;
        gzfuzz::PressKey(h, key);
        return g_runtime.ScreenState == kScreenMemory && g_screens.memory.memoryCursor != before;
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3 && moved(down); ++i) {
        }
        gzfuzz::PressKey(h, up);
        // On to the end position (near enough in a short list), then the next view.
        for (int i = 0; i < 16; ++i) {
            if (g_screens.memory.memoryCursor >= MemoryCountInUse() || !moved(down)) break;
        }
        gzfuzz::PressKey(h, act);
        gzfuzz::PressKey(h, up);
        if (round % 2 == 1) gzfuzz::PressKey(h, act);  // a delete
    }
    gzfuzz::PressKey(h, flipped ? kKeyRight : kKeyLeft);  // leave
}

// The gauge powered on from the options' settings, with no readings, on
// its main screen: taken once for each options byte (its low four bits).
gzfuzz::GaugeImage& PoweredOn(uint8_t options) {
    static std::map<int, gzfuzz::GaugeImage>* images = new std::map<int, gzfuzz::GaugeImage>;
    gzfuzz::GaugeImage& image = (*images)[options & 15];
    if (image.Taken()) return image;

    SettingsRecord s = gzfuzz::DefaultSettings();
    s.memory_count = 0;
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
    h.files.Erase(kMemoryFileName);
    gzfuzz::Tick(h, 2);
    SelectModel(options & 1);  // the model list, after power-on
    gzfuzz::Tick(h);
    image.Take(h);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kPrefix) return 0;
    const uint8_t options = data[0];
    gzfuzz::GaugeHost& h = gzfuzz::Host();
    PoweredOn(options).Restore(h);
    // What a power-on with this file and count reads: the count with the
    // settings, the readings as the power-on reads them.
    std::memcpy(&g_runtime.settings.memory_count, data + 1, sizeof g_runtime.settings.memory_count);
    gzfuzz::PutSettings(h, g_runtime.settings);
    h.files[kMemoryFileName].assign(data + kPrefix, data + size);
    LoadMemory();
    OpenAndWalk(h, (options & 2) != 0);
    gzfuzz::FinishRun(h);
    return 0;
}
