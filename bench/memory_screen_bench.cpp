// The data memory screen on a full GZA memory (99 readings of all kinds).
// Every reading goes back to the file, so a key press costs file reads:
// the full refresh (counts, statistics, list) when a reading is deleted or
// the view changes, the list alone when the cursor moves; the periodic tick
// reads nothing.
#include <benchmark/benchmark.h>

#include "bench/powered_gauge.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/screens/memory_store.h"

namespace {

// Opens the screen over a full memory, the kinds taking turns.
bool OpenFullMemory() {
    for (int i = 0; i < kMemorySlotsGZA; ++i) {
        storeReading(static_cast<float>(i), static_cast<float>(i) / 10.0f, static_cast<uint32_t>(i % kReadingKinds));
    }
    openMemoryScreen();
    return g_runtime.ScreenState == kScreenMemory && MemoryCountInUse() == kMemorySlotsGZA;
}

void BM_MemoryScreenFullRefresh(benchmark::State& state) {
    PoweredGauge gauge;
    if (!OpenFullMemory()) state.SkipWithError("the memory screen did not open");
    for (auto _ : state) refreshMemoryScreen();
}

void BM_MemoryScreenCursorKey(benchmark::State& state) {
    PoweredGauge gauge;
    if (!OpenFullMemory()) state.SkipWithError("the memory screen did not open");
    bool up = true;
    for (auto _ : state) {
        // Up and down in turn, so the list keeps changing.
        memoryScreenKey(up ? MiddlePressed : BottomPressed);
        up = !up;
    }
}

void BM_MemoryScreenTick(benchmark::State& state) {
    PoweredGauge gauge;
    if (!OpenFullMemory()) state.SkipWithError("the memory screen did not open");
    gzhost::HeadlessHost& host = gauge.Host();
    for (auto _ : state) host.Advance(50);
}

BENCHMARK(BM_MemoryScreenFullRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryScreenCursorKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryScreenTick)->Unit(benchmark::kMicrosecond);

}  // namespace
