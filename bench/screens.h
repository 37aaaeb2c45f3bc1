// The screens the benchmarks run on: how to reach each from power-on, how
// to move the force it shows, and its full redraw.
#pragma once

#include <cstdint>
#include <functional>

#include "bench/powered_gauge.h"

enum class BenchScreen { kMain, kAverage, kMenu, kMemory, kTest };

inline constexpr BenchScreen kBenchScreens[] = {BenchScreen::kMain, BenchScreen::kAverage, BenchScreen::kMenu,
                                                BenchScreen::kMemory, BenchScreen::kTest};

const char* BenchScreenName(BenchScreen screen);
// The settings record the screen needs before power-on (AVERAGE mode, a
// LOAD test), or nothing.
std::function<void(SettingsRecord&)> BenchScreenSettings(BenchScreen screen);
// From the main screen (the test screen for kTest) to the screen, a full
// data memory for kMemory; false when it did not open.
bool EnterBenchScreen(PoweredGauge& gauge, BenchScreen screen);
// The force of the coming tick: the slider, or on the test screen a stream
// message from the stand (which also keeps the link alive). `tick` counts the
// ticks; `moving` makes the force change every tick.
void SetBenchForce(PoweredGauge& gauge, BenchScreen screen, int64_t tick, bool moving);
// Draws the whole screen anew, as entering it does.
void RedrawBenchScreen(BenchScreen screen);
