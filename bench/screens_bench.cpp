// Every screen's 50 ms tick with a steady force (only the periodic refills
// draw, and they find their pixels already there) and with a force that
// changes every tick, and every screen's full redraw.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/screens.h"
#include "firmware/firmware.h"

namespace {

void Tick(benchmark::State& state, BenchScreen screen, bool moving) {
    PoweredGauge gauge(BenchScreenSettings(screen));
    if (!EnterBenchScreen(gauge, screen)) state.SkipWithError("the screen did not open");
    gzhost::HeadlessHost& host = gauge.Host();
    // Settle, so that the steady case starts from a display that shows it.
    for (int i = 0; i < 40; ++i) {
        SetBenchForce(gauge, screen, 0, false);
        host.Advance(50);
    }
    const uint64_t writesBefore = DisplayPixelWrites();
    int64_t tick = 0;
    for (auto _ : state) {
        SetBenchForce(gauge, screen, ++tick, moving);
        host.Advance(50);  // exactly one timer tick
    }
    state.counters["pixels_drawn_per_tick"] = benchmark::Counter(
        static_cast<double>(DisplayPixelWrites() - writesBefore), benchmark::Counter::kAvgIterations);
}

void Redraw(benchmark::State& state, BenchScreen screen) {
    PoweredGauge gauge(BenchScreenSettings(screen));
    if (!EnterBenchScreen(gauge, screen)) state.SkipWithError("the screen did not open");
    for (auto _ : state) {
        RedrawBenchScreen(screen);
        FlushDisplay();
    }
}

const bool registered = [] {
    for (const BenchScreen screen : kBenchScreens) {
        const std::string name = BenchScreenName(screen);
        benchmark::RegisterBenchmark(("BM_Tick/" + name + "/steady").c_str(), Tick, screen, false);
        benchmark::RegisterBenchmark(("BM_Tick/" + name + "/moving").c_str(), Tick, screen, true);
        benchmark::RegisterBenchmark(("BM_Redraw/" + name).c_str(), Redraw, screen)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
