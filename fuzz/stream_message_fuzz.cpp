// Fuzzes the stand's stream: whatever one stream connection carries, in a
// running LOAD, DIST and BREAK test (after one ordinary message, so that the
// test has a previous force and travel), the tick that evaluates it, the
// result, its storing and the test screen that shows it stay sound. The
// test each message meets was taken once (fuzz/gauge_image.h): the power-on
// and the start before it are the same for every input.
//
// The input is the connection's bytes; only the first 64 count as the
// message. Byte 64, when there, picks the test's options (bit 0 compression,
// bit 1 return after the test, bit 2 zero at the start, bit 3 tolerance
// band), so the message itself stays what the stand sent.
#include <cstddef>
#include <cstdint>
#include <map>

#include "firmware/runtime/menu_ids.h"
#include "fuzz/fuzz_gauge.h"
#include "fuzz/gauge_image.h"
#include "fuzz/screen_tour.h"

namespace {

// The running test each input meets: taken once for each test mode and
// options byte (its low four bits), then put back for every input.
gzfuzz::GaugeImage& RunningTest(int32_t mode, uint8_t options) {
    static std::map<int, gzfuzz::GaugeImage>* images = new std::map<int, gzfuzz::GaugeImage>;
    gzfuzz::GaugeImage& image = (*images)[mode * 16 + (options & 15)];
    if (image.Taken()) return image;

    SettingsRecord s = gzfuzz::DefaultSettings();
    s.test_mode = mode;
    s.softkey1_action = kActionStartStop;
    s.softkey2_action = kActionReturn;
    const int32_t type = (options & 1) ? kTestTypeComp : kTestTypeTens;
    s.load_test_type = s.dist_test_type = s.break_test_type = type;
    s.target_load = 50.0f;
    s.target_distance = 12.0f;
    s.min_break = 5.0f;
    s.test_option_1161 = (options & 2) ? 1 : 0;
    s.test_option_1163 = (options & 4) ? 1 : 0;
    if (options & 8) {
        s.tolerance_enabled = 1;
        s.load_tolerance_low = 40.0f;
        s.load_tolerance_high = 60.0f;
        s.dist_tolerance_low = 0.0f;
        s.dist_tolerance_high = 20.0f;
    }

    gzfuzz::GaugeHost& h = gzfuzz::StartGauge();
    gzfuzz::PutSettings(h, s);
    gzfuzz::Tick(h);                    // power-on: the test screen
    gzfuzz::PressKey(h, kKeyLeft);      // start
    gzfuzz::StreamReady(40.0f, 10.0f);  // on its way
    gzfuzz::Tick(h);
    image.Take(h);
    return image;
}

void RunTest(int32_t mode, uint8_t options, const uint8_t* data, size_t size) {
    gzfuzz::GaugeHost& h = gzfuzz::Host();
    RunningTest(mode, options).Restore(h);
    gzfuzz::Check(DeliverStreamMessage(data, size, true));
    gzfuzz::Tick(h, 3);
    gzfuzz::PressKey(h, kKeyLeft);  // start again, or stop
    gzfuzz::Tick(h, 2);
    gzfuzz::FinishRun(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kStreamReadMax) return 0;
    const uint8_t options = size > sizeof(StreamMessage) ? data[sizeof(StreamMessage)] : 0;
    for (int32_t mode : {kTestModeLoad, kTestModeDist, kTestModeBreak}) RunTest(mode, options, data, size);
    return 0;
}
