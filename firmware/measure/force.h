// The live measurement and its acquisition from the slider or the stand.
#pragma once

#include <cstdint>

struct ForceReading {
    float current;
    float net;
    float peakComp;
    float peakTens;
    float netPeakComp;
    float netPeakTens;
    float tareOffset;
    float average;
};

struct StandTravel {
    float distance;
    float distanceRel;
    float distanceAtPeakTens;
    float distanceAtPeakComp;
};

extern ForceReading g_force;
extern StandTravel g_travel;

extern float g_tension_factor;
extern float g_compression_factor;
extern int32_t g_slider_highest;
extern int32_t g_slider_lowest;

extern uint8_t overloadActive;
extern uint32_t overloadCount;
extern float overloadEnter;
extern float overloadLeave;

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
// The force in newtons that slider position p gives with the current
// counts-to-newtons factors.
float SliderPositionNewtons(int32_t p);
void ResetSliderExtremes();
// Both raw peaks restart at f newtons and follow the force from there: the
// slider's extremes, which the next ticks take the peaks from, are set to
// the count nearest f.
void RestartPeaksAt(float f);
// Sets both counts-to-newtons factors for a capacity row (host's list).
void SetCountFactors(int row);

void ResetForceState();
