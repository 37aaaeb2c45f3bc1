// A walk through every screen for the fuzz targets: each opened the way its
// key or menu row opens it, from the gauge as the input's power-on left it
// (taken once, then put back before each screen: a power-on a screen cost
// more than the screen itself), with a few ticks, a moving force and some
// keys.
#pragma once

#include "firmware/runtime/menu_ids.h"
#include "firmware/menu/menu_nav.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/app/screen_table.h"
#include "firmware/stand/stand_link.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/info_screen.h"
#include "firmware/screens/screens_state.h"
#include "fuzz/fuzz_gauge.h"
#include "fuzz/gauge_image.h"

namespace gzfuzz {

// The gauge as the power-on left it.
inline GaugeImage& PoweredOn() {
    static GaugeImage* image = new GaugeImage;
    return *image;
}

inline void BackToPowerOn(GaugeHost& h) { PoweredOn().Restore(h); }

// The force up past the capacity, down past minus the capacity and back.
inline void RampForce(GaugeHost& h, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        const int phase = i % 16;
        h.slider = (phase < 8 ? phase : 16 - phase) * 3300 - 12000;
        Tick(h);
    }
    h.slider = 5;
}

inline void StreamReady(float force, float travel) {
    StreamMessage m;
    m.kind = kStandMessageKind;
    m.force = force;
    m.travel = travel;
    m.status = kStatusReadyBits;
    DeliverStreamMessage(&m, sizeof m, true);
}

inline void VisitEveryScreen(GaugeHost& h) {
    SettingsRecord& s = g_runtime.settings;

    // The screen power-on chose (main, average or test).
    Tick(h);
    PoweredOn().Take(h);
    RampForce(h, 10);
    PressKey(h, kKeyBottom);

    // The menu, from the middle key: down, open, back, back to the top and out.
    BackToPowerOn(h);
    PressKey(h, kKeyMiddle);
    if (g_runtime.ScreenState != kScreenMenu) EnterMenu();
    for (int key : {kKeyBottom, kKeyBottom, kKeyRight, kKeyBottom, kKeyRight, kKeyLeft, kKeyMiddle, kKeyLeft,
                    kKeyLeft, kKeyLeft}) {
        PressKey(h, key);
    }

    // The data memory, as STATS opens it: down, up, delete or next view, out.
    BackToPowerOn(h);
    openMemoryScreen();
    RampForce(h, 3);
    for (int key : {kKeyBottom, kKeyBottom, kKeyMiddle, kKeyRight, kKeyBottom, kKeyRight, kKeyMiddle, kKeyLeft}) {
        PressKey(h, key);
    }

    // The test screen, as the menu leaves to it with a test mode chosen.
    BackToPowerOn(h);
    if (s.test_mode == kTestModeOff) s.test_mode = kTestModeLoad;
    startTestScreen();
    StreamReady(1.0f, 0.5f);
    RampForce(h, 4);
    PressKey(h, kKeyLeft);
    StreamReady(2.0f, 1.0f);
    Tick(h, 2);
    PressKey(h, kKeyRight);
    // The link is lost a second after the last message: the clock goes on
    // by that second at once (the ticks between only redraw the same
    // screen), then the tick that finds it lost shows the message box.
    h.now += 1000;
    Tick(h, 2);
    PressKey(h, kKeyBottom);

    // The info pages, from the menu's About and Bluetooth Info rows.
    BackToPowerOn(h);
    EnterMenu();
    showInfoScreen(kInfoAboutRequest);
    Tick(h, 2);
    PressKey(h, kKeyRight);
    PressKey(h, kKeyLeft);
    showInfoScreen(kInfoBluetoothRequest);
    Tick(h, 2);
    PressKey(h, kKeyRight);
    PressKey(h, kKeyMiddle);

    // The average mode, as the MODE soft key leaves it.
    BackToPowerOn(h);
    s.mode = kModeAverage;
    if (g_runtime.ScreenState != kScreenMain) g_runtime.ScreenState = kScreenMain;
    startMainScreen();
    // One round of the ramp passes the start force both ways; the ticks
    // after it only added the same forces to the sum. The clock then goes
    // on to the phase's end (the delay's or the run's, whichever is under
    // way, when that is within a minute: a longer one would also let the
    // gauge's idle timers run out), and the tick there starts the run or
    // shows the result.
    RampForce(h, 16);
    for (int phase = 0; phase < 2; ++phase) {
        const uint8_t state = g_screens.average.AverageState;
        const auto ahead = static_cast<int32_t>(g_screens.average.phaseEndMs - h.now);
        if ((state != kAverageDelay && state != kAverageRunning) || ahead <= 50 || ahead > 60000) break;
        h.now = g_screens.average.phaseEndMs - 50;
        Tick(h);
    }
    PressKey(h, kKeyLeft);
    PressKey(h, kKeyRight);
}

}  // namespace gzfuzz
