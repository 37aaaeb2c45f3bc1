// The main screen's tick: what a 50 ms tick costs with a steady force (only
// the load bar and battery refill draw) and with a force that moves every
// tick (the digits, peaks and markers redraw too).
#include <benchmark/benchmark.h>

#include "bench/powered_gauge.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"

namespace {

void RunTicks(benchmark::State& state, bool moving) {
    PoweredGauge gauge;
    gzhost::HeadlessHost& host = gauge.Host();
    host.SetSlider(2000);
    host.Advance(100);
    if (g_runtime.ScreenState != kScreenMain) state.SkipWithError("not on the main screen");
    const uint64_t writesBefore = host.PixelWrites();
    int32_t position = 2000;
    int32_t step = 37;
    for (auto _ : state) {
        if (moving) {
            position += step;
            if (position > 12000 || position < -12000) step = -step;
            host.SetSlider(position);
        }
        host.Advance(50);  // exactly one timer tick
    }
    state.counters["pixel_writes_per_tick"] = benchmark::Counter(
        static_cast<double>(host.PixelWrites() - writesBefore), benchmark::Counter::kAvgIterations);
}

void BM_MainTickSteadyForce(benchmark::State& state) { RunTicks(state, false); }
void BM_MainTickMovingForce(benchmark::State& state) { RunTicks(state, true); }

BENCHMARK(BM_MainTickSteadyForce);
BENCHMARK(BM_MainTickMovingForce);

}  // namespace
