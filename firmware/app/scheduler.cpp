#include "firmware/app/scheduler.h"

#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/units.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/screens/average_mode.h"
#include "firmware/screens/info_screen.h"
#include "firmware/screens/main_screen.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_messages.h"
#include "firmware/stand/test_screen.h"

namespace {

constexpr uint8_t kPowerKeyOnly = 253;

bool ValidScreen(int32_t state) { return state >= 0 && state < kScreenCount; }

}  // namespace

void MainScreenPeriodic() {
    if (g_runtime.settings.mode == kModeAverage) averageStep();
    updateMainScreen();
}

void DeviceTimerTick() {
    // The stand's stream is served whether the gauge is on or off.
    ProcessStreamInbox();
    if (g_runtime.device_off) {
        LcdFillRect(0, 0, kLcdWidth, kLcdHeight, kDarkGrey);
        const uint8_t port = ScanKeys();
        LogPrintf("port val:%x\n", port);
        if (port != kPowerKeyOnly) g_runtime.power_key_released = 1;
        if (port == kPowerKeyOnly && g_runtime.power_key_released) {
            g_runtime.device_off = 0;
            LcdFillRect(0, 0, kLcdWidth, kLcdHeight, kWhite);
            PowerOn();
        }
        return;
    }
    MainTick();
}

void MainTick() {
    if (g_runtime.settings.test_mode != kTestModeOff && TickClockMs() > g_runtime.keepalive_due_ms) {
        SendStandCommand(kStandKeepAlive, 0.0f, 0.0f, 0.0f);
        g_runtime.keepalive_due_ms = TickClockMs() + 500;
    }

    const uint8_t raw = ReadKeyEvent();
    const uint8_t keyCode = ToKeyCode(raw);
    if (raw != 0) {
        MarkActivity(g_measure.force.current);
        if (ValidScreen(g_runtime.ScreenState)) g_runtime.ScreenTable[g_runtime.ScreenState].key(keyCode);
    }

    ForceTick();
    CheckAutoOff(g_measure.force.current, CapacityNewtons());
    // The key handler may have changed the screen: run the new one's work.
    if (ValidScreen(g_runtime.ScreenState) && g_runtime.ScreenTable[g_runtime.ScreenState].periodic != nullptr) {
        g_runtime.ScreenTable[g_runtime.ScreenState].periodic();
    }
    TakeStreamSnapshot();
}

void PowerOn() {
    g_runtime.last_test_result = MemoryRecord{0.0f, 0.0f, 1};
    // Power-on starts every screen afresh: the gauge may have gone off from
    // the menu or the editor, whose flags would otherwise keep the main
    // screen's periodic work stopped and the flipped keys remapped.
    g_runtime.modal_screen_open = 0;
    g_runtime.menu_open = 0;
    // The power key may still be down from the hold that switched the gauge
    // off; start every key machine afresh so that hold cannot switch it off
    // again.
    ResetKeyMachines();

    LoadSettings(ResolutionNewtons());
    // The readings of earlier runs are in memory from the start, before
    // anything can write a slot.
    LoadMemory();
    g_measure.g_cell_id = static_cast<uint8_t>(ReadDeviceParameter(kParameterCellRow));
    g_measure.overloadCount = ReadStoredCounter(kCounterOverloads) & 0xFFFFu;
    FilterHook(g_runtime.settings.filter_value);

    const int row = CurrentCellRow();
    g_measure.CapacityTable[row][kUnitUser] =
        g_measure.CapacityTable[row][kUnitN] * g_runtime.settings.user_unit_factor;
    g_measure.CapacityTable[row][kResolutionColumn + kUnitUser] =
        g_measure.CapacityTable[row][kResolutionColumn + kUnitN] * g_runtime.settings.user_unit_factor;

    SelectUnit(g_runtime.settings.unit);
    SetDisplayFlip(g_runtime.settings.display_flipped);
    MarkActivity(0.0f);
    SetBacklightInt(static_cast<uint16_t>(g_runtime.settings.backlight_level));

    ApplyDataChannel(g_runtime.settings.data_channel);
    if (g_runtime.settings.test_mode != kTestModeOff) {
        SerialPortHook(4);
        if (g_runtime.settings.data_channel == kChannelRs232) ApplyDataChannel(kChannelNone);
    } else {
        const int32_t baud = BaudIndex(g_runtime.settings.baud_rate);
        if (baud >= 0) SerialPortHook(baud);
    }
    StartupHardwareHook();
    LogLabelNumber("firstLightX ", g_runtime.settings.mode);

    InitMenuText();

    QueryBluetooth(g_runtime.bt_address, &g_runtime.bt_present);
    LogLabelNumber("btExists ", g_runtime.bt_present);
    g_runtime.model = g_runtime.bt_present != 0 ? 0 : 1;

    drawSplash(ReadDeviceParameter(kParameterSplashVariant) != 0 ? kSplashLogoParts : kSplashWholeLogo);

    if (g_runtime.settings.test_mode != kTestModeOff) {
        LogLabelNumber("firstLight ", 4);
        g_runtime.ScreenState = kScreenTest;
        startTestScreen();
    } else {
        LogLabelNumber("firstLight ", 3);
        g_runtime.ScreenState = kScreenMain;
        startMainScreen();
    }

    g_measure.overloadEnter = CapacityNewtons() * 1.1f;
    g_measure.overloadLeave = CapacityNewtons() * 0.75f;
    ResetSliderExtremes();
    g_runtime.keepalive_due_ms = TickClockMs() + 500;
    LogLabelNumber("firstLight ", 5);
}

