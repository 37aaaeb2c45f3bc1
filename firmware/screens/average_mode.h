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

bool startForceReached();
void averageStep();
