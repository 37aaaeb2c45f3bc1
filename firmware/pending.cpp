// Screens that are not built yet. Each block goes when its screen lands; the
// scheduler and power-on already call them in their fixed places.
#include "firmware/display/lcd.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/screen_hooks.h"
#include "platform/platform.h"

// --- data memory
void memoryScreenKey(uint8_t) {}
void updateMemoryScreen() {}
void openMemoryScreen() {}

// --- info pages
void drawSplash(int) {
    LcdClear(kWhite);
    // The splash holds the firmware thread for three seconds.
    platform::host().Present();
    const uint32_t start = TickClockMs();
    while (TickClockMs() - start < 3000) {
        platform::host().SleepMs(3000 - (TickClockMs() - start));
    }
}
void showInfoScreen(int) {}
void infoScreenKey(uint8_t) {}
void updateInfoScreen() {}
