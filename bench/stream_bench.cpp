// One stream message from the stand: handed in as a connection hands it
// (copied into the inbox under the link's lock) and evaluated as the next
// tick does, on the test screen with a LOAD test running, so that every
// message is looked at by the test.
#include <benchmark/benchmark.h>

#include "bench/screens.h"
#include "firmware/firmware.h"
#include "firmware/app/screen_table.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_messages.h"
#include "firmware/stand/stand_state.h"

namespace {

void BM_StreamMessage(benchmark::State& state) {
    PoweredGauge gauge(BenchScreenSettings(BenchScreen::kTest));
    if (!EnterBenchScreen(gauge, BenchScreen::kTest)) state.SkipWithError("the test screen did not open");
    gauge.Click(kKeyLeft);  // start/stop: the test runs
    if (g_stand.testState != kTestRunning) state.SkipWithError("the test did not start");
    StreamMessage m;
    m.kind = kStandMessageKind;
    m.status = kStatusReadyBits;
    int32_t step = 0;
    for (auto _ : state) {
        // Below the test's target, so that it runs on.
        m.force = 5.0f + static_cast<float>(step) * 0.01f;
        m.travel = static_cast<float>(step) * 0.001f;
        step = (step + 1) % 1000;
        DeliverStreamMessage(&m, sizeof m, true);
        ProcessStreamInbox();
    }
    if (g_stand.testState != kTestRunning) state.SkipWithError("the test ended");
}

BENCHMARK(BM_StreamMessage);

}  // namespace
