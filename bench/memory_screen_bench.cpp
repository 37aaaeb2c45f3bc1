// The data memory screen on a full GZA memory (99 readings of all kinds).
// Every reading goes back to the file, so a key press costs file reads:
// opening the screen and the full refresh (counts, statistics, list) when a
// reading is deleted or the view changes, the list alone when the cursor
// moves. The periodic tick reads nothing (BM_Tick/memory in
// screens_bench.cpp).
#include <benchmark/benchmark.h>

#include "bench/screens.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/memory_screen.h"

namespace {

void BM_MemoryScreenOpen(benchmark::State& state) {
    PoweredGauge gauge;
    if (!EnterBenchScreen(gauge, BenchScreen::kMemory)) state.SkipWithError("the memory screen did not open");
    for (auto _ : state) {
        state.PauseTiming();
        leaveMemoryScreen();  // back to the main screen, which it redraws
        state.ResumeTiming();
        openMemoryScreen();
    }
    if (g_runtime.ScreenState != kScreenMemory) state.SkipWithError("the memory screen did not reopen");
}

void BM_MemoryScreenFullRefresh(benchmark::State& state) {
    PoweredGauge gauge;
    if (!EnterBenchScreen(gauge, BenchScreen::kMemory)) state.SkipWithError("the memory screen did not open");
    for (auto _ : state) refreshMemoryScreen();
}

void BM_MemoryScreenCursorKey(benchmark::State& state) {
    PoweredGauge gauge;
    if (!EnterBenchScreen(gauge, BenchScreen::kMemory)) state.SkipWithError("the memory screen did not open");
    bool up = true;
    for (auto _ : state) {
        // Up and down in turn, so the list keeps changing.
        memoryScreenKey(up ? MiddlePressed : BottomPressed);
        up = !up;
    }
}

BENCHMARK(BM_MemoryScreenOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryScreenFullRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryScreenCursorKey)->Unit(benchmark::kMicrosecond);

}  // namespace
