// The live measurement and its acquisition from the slider or the stand.
#pragma once

#include <cstdint>

#include "firmware/firmware.h"
#include "firmware/measure/force_reading.h"

// The slider's extremes before any sample: every count is beyond them.
inline constexpr int32_t kNoHighestCount = -2147483647;
inline constexpr int32_t kNoLowestCount = 2147483647;

struct SliderSample {
    int32_t count;
    int32_t highest;
    int32_t lowest;
};

// The count that slider position p gives, with the exact widths of the
// gauge's converter arithmetic (no extremes touched).
int32_t SliderCount(int32_t p);
// Reads the host slider, updates the extremes and returns them with the count.
SliderSample SampleSlider();
float CountsToNewtons(int32_t count);
// Once per main tick: force, peaks, overload and tare.
void ForceTick();
// Tare; false (and nothing changed) beyond 10 % of the capacity.
bool ZeroReading();
void ResetSliderExtremes();
// Both raw peaks restart at f newtons and follow the force from there: the
// slider's extremes, which the next ticks take the peaks from, are set to
// the count nearest f.
void RestartPeaksAt(float f);
// Sets both counts-to-newtons factors for a capacity row (host's list).
void SetCountFactors(int row);
