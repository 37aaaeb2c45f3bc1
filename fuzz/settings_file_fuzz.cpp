// Fuzzes the settings file: whatever "Settingsdata.bin" holds (the first 236
// bytes of the input; the rest is a key script), the gauge powers on from it
// and every screen runs, without a sanitizer finding or a broken invariant
// (fuzz/fuzz_gauge.h).
#include <cstddef>
#include <cstdint>

#include "firmware/runtime/settings.h"
#include "fuzz/fuzz_gauge.h"
#include "fuzz/screen_tour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gzfuzz::GaugeHost& h = gzfuzz::StartGauge();
    const size_t fileSize = size < sizeof(SettingsRecord) ? size : sizeof(SettingsRecord);
    h.files[kSettingsFileName].assign(data, data + fileSize);
    gzfuzz::VisitEveryScreen(h);
    gzfuzz::RunKeyScript(h, data + fileSize, size - fileSize);
    gzfuzz::FinishRun(h);
    return 0;
}
