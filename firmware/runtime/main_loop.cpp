#include "firmware/runtime/main_loop.h"

#include <cstring>

#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/screen_hooks.h"
#include "firmware/runtime/settings.h"
#include "firmware/stand/stand_messages.h"

int32_t ScreenState = kScreenMain;

uint8_t device_off = 0;
uint32_t keepalive_due_ms = 0;
MemoryRecord last_test_result{};
uint8_t model = 1;
char bt_address[13] = {};
uint8_t bt_present = 0;
uint8_t modal_screen_open = 0;
uint8_t menu_open = 0;
uint8_t display_flip_active = 0;
uint8_t power_key_released = 1;

namespace {

constexpr uint8_t kPowerKeyOnly = 253;

int32_t BaudIndex(int32_t baudRateId) {
    return (baudRateId >= 1095 && baudRateId <= 1098) ? baudRateId - 1095 : -1;
}

const ScreenEntry kInitialScreenTable[6] = {
    {MenuKey, nullptr},
    {memoryScreenKey, updateMemoryScreen},
    {mainScreenKey, MainScreenPeriodic},
    {testScreenKey, updateTestScreen},
    {EditorKey, nullptr},
    {infoScreenKey, updateInfoScreen},
};

bool ValidScreen(int32_t state) { return state >= 0 && state < 6; }

}  // namespace

ScreenEntry ScreenTable[6] = {
    kInitialScreenTable[0], kInitialScreenTable[1], kInitialScreenTable[2],
    kInitialScreenTable[3], kInitialScreenTable[4], kInitialScreenTable[5],
};

void MainScreenPeriodic() {
    if (g_settings.mode == kModeAverage) averageStep();
    updateMainScreen();
}

void DeviceTimerTick() {
    // The stand's stream is served whether the gauge is on or off.
    ProcessStreamInbox();
    if (device_off) {
        LcdFillRect(0, 0, kLcdWidth, kLcdHeight, kDarkGrey);
        const uint8_t port = ScanKeys();
        LogPrintf("port val:%x\n", port);
        if (port != kPowerKeyOnly) power_key_released = 1;
        if (port == kPowerKeyOnly && power_key_released) {
            device_off = 0;
            LcdFillRect(0, 0, kLcdWidth, kLcdHeight, kWhite);
            PowerOn();
        }
        return;
    }
    MainTick();
}

void MainTick() {
    if (g_settings.test_mode != kTestModeOff && TickClockMs() > keepalive_due_ms) {
        SendStandCommand(kStandKeepAlive, 0.0f, 0.0f, 0.0f);
        keepalive_due_ms = TickClockMs() + 500;
    }

    const uint8_t raw = ReadKeyEvent();
    const uint8_t keyCode = ToKeyCode(raw);
    if (raw != 0) {
        MarkActivity(g_force.current);
        if (ValidScreen(ScreenState)) ScreenTable[ScreenState].key(keyCode);
    }

    ForceTick();
    CheckAutoOff(g_force.current);
    // The key handler may have changed the screen: run the new one's work.
    if (ValidScreen(ScreenState) && ScreenTable[ScreenState].periodic != nullptr) {
        ScreenTable[ScreenState].periodic();
    }
    TakeStreamSnapshot();
}

void PowerOn() {
    last_test_result = MemoryRecord{0.0f, 0.0f, 1};
    // Power-on starts every screen afresh: the gauge may have gone off from
    // the menu or the editor, whose flags would otherwise keep the main
    // screen's periodic work stopped and the flipped keys remapped.
    modal_screen_open = 0;
    menu_open = 0;
    // The power key may still be down from the hold that switched the gauge
    // off; start every key machine afresh so that hold cannot switch it off
    // again.
    ResetKeyMachines();

    LoadSettings();
    // The readings of earlier runs are in memory from the start, before
    // anything can write a slot.
    LoadMemory();
    g_cell_id = static_cast<uint8_t>(ReadDeviceParameter(12));
    overloadCount = ReadStoredCounter(10) & 0xFFFFu;
    FilterHook(g_settings.filter_value);

    const int row = CurrentCellRow();
    CapacityTable[row][kUnitUser] = CapacityTable[row][kUnitN] * g_settings.user_unit_factor;
    CapacityTable[row][kResolutionColumn + kUnitUser] =
        CapacityTable[row][kResolutionColumn + kUnitN] * g_settings.user_unit_factor;

    SelectUnit(g_settings.unit);
    SetDisplayFlip(g_settings.display_flipped);
    MarkActivity(0.0f);
    SetBacklightInt(static_cast<uint16_t>(g_settings.backlight_level));

    ApplyDataChannel(g_settings.data_channel);
    if (g_settings.test_mode != kTestModeOff) {
        SerialPortHook(4);
        if (g_settings.data_channel == 1091) ApplyDataChannel(1182);
    } else {
        const int32_t baud = BaudIndex(g_settings.baud_rate);
        if (baud >= 0) SerialPortHook(baud);
    }
    StartupHardwareHook();
    LogLabelNumber("firstLightX ", g_settings.mode);

    InitMenuText();

    QueryBluetooth(bt_address, &bt_present);
    LogLabelNumber("btExists ", bt_present);
    model = bt_present != 0 ? 0 : 1;

    drawSplash(ReadDeviceParameter(11) != 0 ? 4 : 3);

    if (g_settings.test_mode != kTestModeOff) {
        LogLabelNumber("firstLight ", 4);
        ScreenState = kScreenTest;
        startTestScreen();
    } else {
        LogLabelNumber("firstLight ", 3);
        ScreenState = kScreenMain;
        startMainScreen();
    }

    overloadEnter = CapacityNewtons() * 1.1f;
    overloadLeave = CapacityNewtons() * 0.75f;
    ResetSliderExtremes();
    keepalive_due_ms = TickClockMs() + 500;
    LogLabelNumber("firstLight ", 5);
}

void ResetMainLoopState() {
    ScreenState = kScreenMain;
    device_off = 0;
    keepalive_due_ms = 0;
    last_test_result = MemoryRecord{};
    model = 1;
    std::memset(bt_address, 0, sizeof bt_address);
    bt_present = 0;
    modal_screen_open = 0;
    menu_open = 0;
    display_flip_active = 0;
    power_key_released = 1;
    for (int i = 0; i < 6; ++i) ScreenTable[i] = kInitialScreenTable[i];
}
