// The summary of the data memory screen's shown view, as a plain record: the
// screen keeps it, and the front door's snapshot carries it.
#pragma once

// max is the extreme farthest from zero, min the other one; range and
// deviation are in display units already.
struct MemoryStatistics {
    float max = 0.0f;
    float min = 0.0f;
    float range = 0.0f;
    float mean = 0.0f;
    float deviation = 0.0f;
};
