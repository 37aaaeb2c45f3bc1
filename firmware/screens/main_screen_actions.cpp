// The soft key actions of the main screen (also run by the test screen).
#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/transmit_line.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/memory_screen.h"
#include "firmware/measure/memory_store.h"
#include "firmware/screens/screens_state.h"

namespace {

// Every action here splits on this: with test mode off it works on the current mode's reading,
// otherwise on the test values.
bool TestModeOff() { return g_runtime.settings.test_mode == kTestModeOff; }

void SendLine(float first, float second, uint8_t readingKind) {
    char16_t line[kReadingLineCapacity];
    // A line that BuildReadingLine cannot build is not transmitted.
    if (BuildReadingLine(line, first, second, readingKind)) TransmitLine(line);
}

// AVERAGE has a value only once its state has reached the result.
bool AverageResultReady() { return g_screens.average.AverageState == kAverageResult; }

// The reading that DATA and SAVE act on in test mode OFF; false when there
// is none (AVERAGE before its result).
bool ChooseReading(float& value) {
    switch (g_runtime.settings.mode) {
        case kModeRealtime: value = g_measure.force.net; return true;
        case kModePeakComp: value = g_measure.force.netPeakComp; return true;
        case kModePeakTens: value = g_measure.force.netPeakTens; return true;
        case kModeAverage: value = g_measure.force.average; return AverageResultReady();
        // An unknown mode is treated like REALTIME.
        default: value = g_measure.force.net; return true;
    }
}

struct UnitStep {
    int32_t unitId;
    bool metric;
};
// cycleUnit indexes this table with the g_unit value, so each entry's position is that unit's
// index, from kgf at 0 to the user unit at 5.
constexpr UnitStep kUnitSteps[6] = {{kUnitsKgf, true}, {kUnitsLbf, false}, {kUnitsN, true},
                                    {kUnitsOzf, false}, {kUnitsGf, true}, {kUnitsUser, true}};

}  // namespace

void runSoftkeyAction(int32_t cellId) {
    int32_t action = 0;
    // Only the left and right cells have a configured action: softkey1 for the left, softkey2 for
    // the right.
    if (cellId == kSoftkeyLeft) action = g_runtime.settings.softkey1_action;
    if (cellId == kSoftkeyRight) action = g_runtime.settings.softkey2_action;
    switch (action) {
        case kActionData: sendReading(); break;
        case kActionUnits: cycleUnit(cellId); break;
        case kActionSave: saveReading(cellId); break;
        case kActionMode: cycleMode(); break;
        case kActionStats: openMemoryScreen(); break;
        case kActionStartStop: g_runtime.hooks.standStartStopAction(); break;
        case kActionReturn: g_runtime.hooks.standReturnAction(); break;
        // Unassigned or unknown actions do nothing.
        default: break;
    }
}

void cycleMode() {
    // The mode is fixed while a test runs.
    if (!TestModeOff()) return;
    int32_t& mode = g_runtime.settings.mode;
    switch (mode) {
        case kModeRealtime: mode = kModePeakComp; break;
        case kModePeakComp: mode = kModePeakTens; break;
        // The GZB has no AVERAGE mode.
        case kModePeakTens: mode = g_runtime.model == 1 ? kModeRealtime : kModeAverage; break;
        // AVERAGE, and any unknown mode, goes back to REALTIME: the cycle is REALTIME, PEAK COMP,
        // PEAK TENS, AVERAGE.
        default: mode = kModeRealtime; break;
    }
    // The whole main screen is rebuilt for the new mode.
    startMainScreen();
}

void cycleUnit(int32_t cellId) {
    int unit = g_measure.g_unit + 1;
    // Skipping gf before the user check means a skip lands on the user unit and is checked again:
    // from ozf with 1000 N capacity and no user factor, unit goes 4, 5, 6, then wraps to kgf.
    if (CapacityNewtons() >= 1000.0f && unit == kUnitGf) ++unit;
    if (unit == kUnitUser && g_runtime.settings.user_unit_factor == 0.0f) ++unit;
    if (unit > kUnitUser) unit = kUnitKgf;
    g_measure.g_unit = static_cast<uint8_t>(unit);
    g_runtime.settings.unit = kUnitSteps[unit].unitId;
    // For the user unit the metric flag comes from the user distance setting, not from the table.
    g_runtime.settings.metric_units = unit == kUnitUser ? g_runtime.settings.user_distance_mm : kUnitSteps[unit].metric;
    drawSoftkey(cellId);
    // The test screen draws no unit box here.
    if (TestModeOff()) DrawUnitBox(g_measure.g_unit, 150, 13);
}

void sendReading() {
    if (!TestModeOff()) {
        // In test mode the line carries force and relative travel as a test reading.
        SendLine(g_measure.force.net, g_measure.travel.distanceRel, kReadingTest);
        return;
    }
    // COF goes out only when AVERAGE has a result; otherwise AVERAGE falls through and, with no
    // result, sends nothing.
    if (g_runtime.settings.mode == kModeAverage && g_runtime.settings.cof_enabled && AverageResultReady()) {
        SendLine(g_screens.average.cofStatic, g_screens.average.cofKinetic, kReadingCof);
        return;
    }
    float value = 0.0f;
    if (ChooseReading(value)) SendLine(value, 0.0f, kReadingForce);
}

void saveReading(int32_t cellId) {
    if (!TestModeOff()) {
        const MemoryRecord& r = g_runtime.last_test_result;
        // The last test result is stored as it was recorded, with its own kind.
        storeReading(r.firstValue, r.secondValue, r.readingKind);
        RedrawSaveLabels();
    } else {
        float value = 0.0f;
        // AVERAGE before its result stores nothing and leaves the key as it is.
        if (!ChooseReading(value)) return;
        if (g_runtime.settings.mode == kModeAverage && g_runtime.settings.cof_enabled) {
            // With COF enabled, the two coefficients are stored as one COF record in place of the
            // average.
            storeReading(g_screens.average.cofStatic, g_screens.average.cofKinetic, kReadingCof);
            RedrawSaveLabels();
        } else {
            storeReading(value, 0.0f, kReadingForce);
            RedrawSaveLabels();
        }
    }
    // Redraws the pressed key so that its label is current.
    drawSoftkey(cellId);
}
