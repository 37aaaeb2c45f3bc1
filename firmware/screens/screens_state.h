// Everything the screens change as they run, one part a screen. One
// instance, g_screens; the reset assigns a fresh one.
#pragma once

#include <cstdint>

#include "firmware/screens/average_mode.h"

// The main screen (main_screen.cpp, main_screen_parts.cpp).
struct MainScreenState {
    bool toleranceInBand = true;
    bool blinkActive = false;
    bool blinkVisible = true;
    uint32_t nextBlinkMs = 0;
    uint8_t PeakPanelLayout = 0;
    int32_t tensionMarkerX = 0;
    int32_t compressionMarkerX = 0;
    uint8_t batteryLevelShown = 0;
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

struct ScreensState {
    MainScreenState main;
    AverageModeState average;
};

extern ScreensState g_screens;
