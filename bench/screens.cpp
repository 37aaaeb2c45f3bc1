/*
 * Gives each benchmark screen four functions keyed by BenchScreen: settings to apply before
 * power-on, the steps from power-on to the screen, the force for each coming tick, and a full
 * redraw. A benchmark builds a PoweredGauge from BenchScreenSettings, calls EnterBenchScreen, and
 * then calls SetBenchForce before each tick it advances. RedrawBenchScreen draws the open screen
 * again. Apart from the clicks and ticks run through the gauge, the functions work on the
 * firmware's globals (g_runtime, stored readings, stand messages), so they act on whichever gauge
 * is powered at the time.
 */
#include "bench/screens.h"

#include "firmware/runtime/menu_ids.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/app/screen_table.h"
#include "firmware/stand/stand_link.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/measure/memory_store.h"
#include "firmware/stand/stand_messages.h"

const char* BenchScreenName(BenchScreen screen) {
    switch (screen) {
        case BenchScreen::kMain: return "main";
        case BenchScreen::kAverage: return "average";
        case BenchScreen::kMenu: return "menu";
        case BenchScreen::kMemory: return "memory";
        case BenchScreen::kTest: return "test";
    }
    // Reached only for a value outside the enum's members, since each member returns inside the
    // switch.
    return "?";
}

std::function<void(SettingsRecord&)> BenchScreenSettings(BenchScreen screen) {
    switch (screen) {
        case BenchScreen::kAverage:
            return [](SettingsRecord& s) { s.mode = kModeAverage; };
        case BenchScreen::kTest:
            return [](SettingsRecord& s) {
                s.test_mode = kTestModeLoad;
                s.softkey1_action = kActionStartStop;
                s.softkey2_action = kActionReturn;
            };
        default:
            return {};
    }
}

bool EnterBenchScreen(PoweredGauge& gauge, BenchScreen screen) {
    switch (screen) {
        case BenchScreen::kMain:
        case BenchScreen::kAverage:
            // AVERAGE mode comes from the settings record, so both cases are already on the main
            // screen after power-on and need no steps.
            return g_runtime.ScreenState == kScreenMain;
        case BenchScreen::kMenu:
            // A middle-key click (100 ms pressed, 50 ms released) from the main screen.
            gauge.Click(kKeyMiddle);
            return g_runtime.ScreenState == kScreenMenu;
        case BenchScreen::kMemory:
            // A full GZA memory, the kinds taking turns.
            for (int i = 0; i < kMemorySlotsGZA; ++i) {
                storeReading(static_cast<float>(i), static_cast<float>(i) / 10.0f,
                             static_cast<uint32_t>(i % kReadingKinds));
            }
            openMemoryScreen();
            return g_runtime.ScreenState == kScreenMemory && MemoryCountInUse() == kMemorySlotsGZA;
        case BenchScreen::kTest:
            // One stand message and one 50 ms tick are run before the screen state is checked.
            SetBenchForce(gauge, screen, 0, false);
            gauge.Host().Advance(50);
            return g_runtime.ScreenState == kScreenTest;
    }
    return false;
}

void SetBenchForce(PoweredGauge& gauge, BenchScreen screen, int64_t tick, bool moving) {
    // Small steps to and fro over most of the slider (the 100 N cell).
    const int32_t step = moving ? static_cast<int32_t>(tick % 600) : 0;
    // Forms a triangle wave over 600 ticks. The offset rises from 0 to 300*37 = 11100 at step 300
    // and falls back. For example, tick 450 gives step 450 and offset (600-450)*37 = 5550. A
    // steady force keeps the offset at 0.
    const int32_t offset = (step < 300 ? step : 600 - step) * 37;
    if (screen != BenchScreen::kTest) {
        // The slider stays between 2000 and 13100.
        gauge.Host().SetSlider(2000 + offset);
        return;
    }
    StreamMessage m;
    m.kind = kStandMessageKind;
    // Uses the same offset, scaled: the force runs from 10 to 121 and the travel from 1 to 12.1.
    // Offset 5550 gives force 65.5 and travel 6.55.
    m.force = 10.0f + static_cast<float>(offset) / 100.0f;
    m.travel = 1.0f + static_cast<float>(offset) / 1000.0f;
    m.status = kStatusReadyBits;
    DeliverStreamMessage(&m, sizeof m, true);
}

void RedrawBenchScreen(BenchScreen screen) {
    switch (screen) {
        case BenchScreen::kMain:
        case BenchScreen::kAverage:
            startMainScreen();
            break;
        case BenchScreen::kMenu:
            RedrawMenu();
            break;
        case BenchScreen::kMemory:
            // Both calls are made, so this redraw covers more than the refresh alone that
            // memory_screen_bench times.
            buildMemoryScreen();
            refreshMemoryScreen();
            break;
        case BenchScreen::kTest:
            startTestScreen();
            break;
    }
}
