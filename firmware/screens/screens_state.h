// Everything the screens change as they run, one part a screen. One
// instance, g_screens; the reset assigns a fresh one.
#pragma once

#include <cstdint>

#include "firmware/screens/average_mode.h"
#include "firmware/screens/memory_statistics_record.h"

// The main screen (main_screen.cpp, main_screen_actions.cpp).
struct MainScreenState {
    bool toleranceInBand = true;
    bool blinkActive = false;
    bool blinkVisible = true;
    uint32_t nextBlinkMs = 0;
    uint8_t PeakPanelLayout = 0;
};

// The AVERAGE mode (average_mode.cpp).
struct AverageModeState {
    uint8_t AverageState = kAverageResult;
    uint32_t phaseEndMs = 0;
    uint32_t averageStartMs = 0;
    float averageSum = 0.0f;
    int32_t averageCount = 0;
    bool shortfallOccurred = false;
    uint32_t shortfallElapsedMs = 0;
    float cofStatic = 0.0f;
    float cofKinetic = 0.0f;
};

// The data memory screen (memory_screen.cpp, memory_list.cpp, memory_views.cpp,
// memory_statistics.cpp); rebuilt on every opening.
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

// The info pages (info_screen.cpp): About, Bluetooth Info.
struct InfoScreenState {
    int32_t infoPage = 0;         // page shown: 1 About, 2 Bluetooth Info
    int32_t infoReturnState = 0;  // the screen to go back to (the menu)
};

struct ScreensState {
    MainScreenState main;
    AverageModeState average;
    MemoryScreenState memory;
    InfoScreenState info;
};

extern ScreensState g_screens;
