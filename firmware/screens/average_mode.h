// The AVERAGE mode: armed by the zero key, it waits for the start force,
// waits the initial delay, averages the net force for the set duration and
// keeps the mean (and the coefficients of friction) as its result.
#pragma once

#include <cstdint>

enum AverageStateValue : uint8_t {
    kAverageArmed = 0,
    kAverageIdle = 1,
    kAverageWaiting = 2,
    kAverageDelay = 3,
    kAverageRunning = 4,
    kAverageResult = 5,
};

extern uint8_t AverageState;
extern uint32_t phaseEndMs;
extern uint32_t averageStartMs;
extern float averageSum;
extern int32_t averageCount;
extern bool shortfallOccurred;
extern uint32_t shortfallElapsedMs;
extern float cofStatic;
extern float cofKinetic;

bool startForceReached();
void averageStep();

void ResetAverageModeState();
