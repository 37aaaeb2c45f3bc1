// The front door's own work: the timer tick, the host's selections and the
// snapshot. The rest of firmware.h is served by the subsystems that own it.
#include "firmware/firmware.h"

#include "firmware/app/scheduler.h"
#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/main_screen.h"
#include "firmware/screens/screens_state.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_state.h"
#include "firmware/stand/test_screen.h"
#include "firmware/widgets/widgets_state.h"

// When CheckDisplayLost reports true, PowerOn runs first (settings, memory, units, screen start),
// so the tick's work then runs against a freshly started screen.
void FirmwareTimerTick() {
    if (CheckDisplayLost()) PowerOn();
    DeviceTimerTick();
}

void SelectCapacityRow(int row) {
    if (row < 0 || row >= kCapacityRows) return;
    // Units 0 to 5 read their own column of the capacity table; any higher unit number reads the
    // newton column instead. For example, g_unit 7 logs CapacityTable[row][kUnitN] and its
    // resolution from kResolutionColumn + kUnitN.
    const int column = g_measure.g_unit < 6 ? static_cast<int>(g_measure.g_unit) : static_cast<int>(kUnitN);
    LogPrintf("cur_sel:%d", row);
    LogPrintf(",range:%g,res:%f\n", static_cast<double>(g_measure.CapacityTable[row][column]),
              static_cast<double>(g_measure.CapacityTable[row][kResolutionColumn + column]));
    // Only a row inside 0 .. kCapacityRows - 1 gets this far; any other row returns above without
    // logging or changing the cell.
    g_measure.g_cell_id = row;
    SetCountFactors(row);
}

// Any row other than 0 or 1 leaves the model as it is. PowerOn sets the model again from the
// Bluetooth query, so a later power-on replaces this choice.
void SelectModel(int row) {
    if (row == 0 || row == 1) g_runtime.model = static_cast<uint8_t>(row);
}

// Columns 0 through kUnitUser inclusive are stored; a negative or higher column is ignored.
void SelectUnitColumn(int column) {
    if (column >= 0 && column <= kUnitUser) g_measure.g_unit = static_cast<uint8_t>(column);
}

// Copies each subsystem's fields into one value, so the caller reads a consistent picture taken
// between ticks rather than the live globals.
FirmwareSnapshot TakeSnapshot() {
    FirmwareSnapshot s;
    const RuntimeState& r = g_runtime;
    s.screen = r.ScreenState;
    s.poweredOff = r.device_off;
    s.model = r.model;
    s.menuOpen = r.menu_open;
    s.modalScreenOpen = r.modal_screen_open;
    s.displayFlipped = r.display_flip_active;
    s.lastTestResult = r.last_test_result;
    s.settings = r.settings;
    s.memoryCount = MemoryCountInUse();
    // Only the slots in use are copied; the rest of s.memory stays as the snapshot was
    // constructed.
    for (int i = 0; i < s.memoryCount; ++i) s.memory[i] = r.memory[i];

    const MeasureState& m = g_measure;
    s.capacityRow = m.g_cell_id;
    s.unit = m.g_unit;
    s.force = m.force;
    s.travel = m.travel;
    s.overloadCount = m.overloadCount;
    s.overloadActive = m.overloadActive;
    s.overloadThreshold = m.overloadEnter;

    s.currentMenu = g_menu.nav.currentMenu;
    s.highlightId = g_menu.nav.highlightId;
    s.passwordLocked = g_menu.nav.passwordLocked;

    const AverageModeState& a = g_screens.average;
    s.averageState = a.AverageState;
    s.phaseEndMs = a.phaseEndMs;
    s.averageStartMs = a.averageStartMs;
    s.averageCount = a.averageCount;
    s.shortfallOccurred = a.shortfallOccurred;
    s.shortfallElapsedMs = a.shortfallElapsedMs;
    s.staticFriction = a.cofStatic;
    s.kineticFriction = a.cofKinetic;

    const MainScreenState& main = g_screens.main;
    s.peakPanelLayout = main.PeakPanelLayout;
    s.toleranceInBand = main.toleranceInBand;
    s.blinkActive = main.blinkActive;
    s.tensionMarkerX = g_widgets.tensionMarkerX;
    s.compressionMarkerX = g_widgets.compressionMarkerX;

    const MemoryScreenState& memory = g_screens.memory;
    s.memoryCursor = memory.memoryCursor;
    s.memoryView = memory.memoryView;
    s.memoryViewKind = memory.memoryViewKind;
    for (int i = 0; i < 3; ++i) s.kindCounts[i] = memory.kindCounts[i];
    s.deleteLabelShown = memory.deleteLabelShown;
    s.memoryReturnScreen = memory.returnScreenState;
    for (int i = 0; i < 5; ++i) s.viewMarker[i] = memory.viewMarker[i];
    s.statistics = memory.Statistics;

    s.infoPage = g_screens.info.infoPage;
    s.infoReturnScreen = g_screens.info.infoReturnState;

    s.testState = g_stand.testState;
    // Link loss and the recent command list come through the stand link's calls rather than from
    // g_stand's fields directly.
    s.standLinkLost = StandLinkLost();
    s.lastStreamMs = g_stand.lastStreamTick;
    s.recentCommands = RecentStandCommands();
    return s;
}

// A smaller reading than TakeSnapshot: the figures a live view needs, plus the force text as last
// drawn.
LiveReading TakeLiveReading() {
    LiveReading s;
    const RuntimeState& r = g_runtime;
    const MeasureState& m = g_measure;
    s.screen = r.ScreenState;
    s.poweredOff = r.device_off;
    s.unit = m.g_unit;
    s.testMode = r.settings.test_mode;
    s.force = m.force;
    s.travel = m.travel;
    s.testState = g_stand.testState;
    s.overloadThreshold = m.overloadEnter;
    s.memoryCount = MemoryCountInUse();
    // The main screen shows its force in kFieldMain and the test screen in kFieldTestForce. On any
    // other screen, or while powered off, forceText is left as constructed.
    const int field = r.ScreenState == kScreenMain ? kFieldMain : r.ScreenState == kScreenTest ? kFieldTestForce : -1;
    if (field >= 0 && !r.device_off) {
        const char16_t* drawn = m.display_fields[field].drawn;
        static_assert(sizeof s.forceText / sizeof s.forceText[0] > kFieldTextMax);
        // Copies at most kFieldTextMax + 1 characters and stops at the first zero. The
        // static_assert above guarantees forceText has room for all of them.
        for (int i = 0; i <= kFieldTextMax && drawn[i] != 0; ++i) s.forceText[i] = drawn[i];
    }
    return s;
}
