// Fast-forward on the headless host's virtual clock, as `gzsim --headless`
// runs a scenario's waits: one simulated minute (1200 ticks) an iteration on
// each screen, with a steady force (one long wait; on the test screen the
// stand's message before each tick) and with a force that changes before
// every tick, as a script's `slider` line between waits does. x_real_time
// is simulated time over wall time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/screens.h"

namespace {

constexpr uint32_t kMinuteMs = 60000;
constexpr int kTicksAMinute = kMinuteMs / 50;

void FastForward(benchmark::State& state, BenchScreen screen, bool moving) {
    PoweredGauge gauge(BenchScreenSettings(screen));
    if (!EnterBenchScreen(gauge, screen)) state.SkipWithError("the screen did not open");
    gzhost::HeadlessHost& host = gauge.Host();
    const bool everyTick = moving || screen == BenchScreen::kTest;
    int64_t tick = 0;
    SetBenchForce(gauge, screen, tick, false);
    for (auto _ : state) {
        if (!everyTick) {
            host.Advance(kMinuteMs);
            continue;
        }
        for (int i = 0; i < kTicksAMinute; ++i) {
            SetBenchForce(gauge, screen, ++tick, moving);
            host.Advance(50);
        }
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kMinuteMs / 1000.0, benchmark::Counter::kIsRate);
}

const bool registered = [] {
    for (const BenchScreen screen : kBenchScreens) {
        const std::string name = BenchScreenName(screen);
        for (const bool moving : {false, true}) {
            benchmark::RegisterBenchmark(("BM_FastForwardMinute/" + name + (moving ? "/moving" : "/steady")).c_str(),
                                         FastForward, screen, moving)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
