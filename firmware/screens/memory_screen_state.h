// State of the data memory screen. It lives as long as the program and is
// rebuilt on every opening.
#pragma once

#include <cstdint>

// The summary of the shown view. max is the extreme farthest from zero, min
// the other one; range and deviation are in display units already.
struct MemoryStatistics {
    float max = 0.0f;
    float min = 0.0f;
    float range = 0.0f;
    float mean = 0.0f;
    float deviation = 0.0f;
};

struct MemoryScreenState {
    int32_t memoryCursor = 0;       // selected reading, or the count for the end position
    int32_t memoryView = 1;         // 1..5: which value of which kind is shown
    uint8_t memoryViewKind = 0;     // the reading kind of that view
    uint8_t kindCounts[3] = {0, 0, 0};
    bool deleteLabelShown = false;  // the right soft key deletes (else it switches views)
    int32_t returnScreenState = 2;  // Main
    char16_t viewMarker[5] = u"L-->";
    MemoryStatistics Statistics;
};

extern MemoryScreenState g_memory_screen;
