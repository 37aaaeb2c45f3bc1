// The soft key actions of the main screen (also run by the test screen).
#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/measure/transmit_line.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/screen_hooks.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/memory_store.h"

namespace {

bool TestModeOff() { return g_settings.test_mode == kTestModeOff; }

void SendLine(float first, float second, uint8_t readingKind) {
    char16_t line[kReadingLineCapacity];
    if (BuildReadingLine(line, first, second, readingKind)) TransmitLine(line);
}

bool AverageResultReady() { return AverageState == kAverageResult; }

// The reading that DATA and SAVE act on in test mode OFF; false when there
// is none (AVERAGE before its result).
bool ChooseReading(float& value) {
    switch (g_settings.mode) {
        case kModeRealtime: value = g_force.net; return true;
        case kModePeakComp: value = g_force.netPeakComp; return true;
        case kModePeakTens: value = g_force.netPeakTens; return true;
        case kModeAverage: value = g_force.average; return AverageResultReady();
        default: value = g_force.net; return true;
    }
}

struct UnitStep {
    int32_t unitId;
    bool metric;
};
constexpr UnitStep kUnitSteps[6] = {{1005, true}, {1003, false}, {1004, true},
                                    {1006, false}, {1007, true}, {1008, true}};

}  // namespace

void runSoftkeyAction(int32_t cellId) {
    int32_t action = 0;
    if (cellId == kSoftkeyLeft) action = g_settings.softkey1_action;
    if (cellId == kSoftkeyRight) action = g_settings.softkey2_action;
    switch (action) {
        case kActionData: sendReading(); break;
        case kActionUnits: cycleUnit(cellId); break;
        case kActionSave: saveReading(cellId); break;
        case kActionMode: cycleMode(); break;
        case kActionStats: openMemoryScreen(); break;
        case kActionStartStop: StandStartStopAction(); break;
        case kActionReturn: StandReturnAction(); break;
        default: break;
    }
}

void cycleMode() {
    if (!TestModeOff()) return;
    int32_t& mode = g_settings.mode;
    switch (mode) {
        case kModeRealtime: mode = kModePeakComp; break;
        case kModePeakComp: mode = kModePeakTens; break;
        // The GZB has no AVERAGE mode.
        case kModePeakTens: mode = model == 1 ? kModeRealtime : kModeAverage; break;
        default: mode = kModeRealtime; break;
    }
    startMainScreen();
}

void cycleUnit(int32_t cellId) {
    int unit = g_unit + 1;
    if (CapacityNewtons() >= 1000.0f && unit == kUnitGf) ++unit;
    if (unit == kUnitUser && g_settings.user_unit_factor == 0.0f) ++unit;
    if (unit > kUnitUser) unit = kUnitKgf;
    g_unit = static_cast<uint8_t>(unit);
    g_settings.unit = kUnitSteps[unit].unitId;
    g_settings.metric_units = unit == kUnitUser ? g_settings.user_distance_mm : kUnitSteps[unit].metric;
    drawSoftkey(cellId);
    if (TestModeOff()) DrawUnitBox(g_unit, 150, 13);
}

void sendReading() {
    if (!TestModeOff()) {
        SendLine(g_force.net, g_travel.distanceRel, kReadingTest);
        return;
    }
    if (g_settings.mode == kModeAverage && g_settings.cof_enabled && AverageResultReady()) {
        SendLine(cofStatic, cofKinetic, kReadingCof);
        return;
    }
    float value = 0.0f;
    if (ChooseReading(value)) SendLine(value, 0.0f, kReadingForce);
}

void saveReading(int32_t cellId) {
    if (!TestModeOff()) {
        const MemoryRecord& r = last_test_result;
        storeReading(r.firstValue, r.secondValue, r.readingKind);
    } else {
        float value = 0.0f;
        if (!ChooseReading(value)) return;
        if (g_settings.mode == kModeAverage && g_settings.cof_enabled) {
            storeReading(cofStatic, cofKinetic, kReadingCof);
        } else {
            storeReading(value, 0.0f, kReadingForce);
        }
    }
    drawSoftkey(cellId);
}
