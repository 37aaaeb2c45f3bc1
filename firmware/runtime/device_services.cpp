/*
 * Device services answered by the host platform or by fixed values. The tick clock, device
 * parameters and Bluetooth presence come from platform::host(); the battery figures, serial
 * number, counter and firmware version are constants, and several hardware hooks do nothing. Sound
 * runs on its own thread: RequestSound stores the length and tone file in g_runtime and signals an
 * event, and SoundThreadMain waits for that event, plays the file looping until the length has
 * passed, then stops. CutSound ends a sound early by setting the length to 0.
 */
#include "firmware/runtime/device_services.h"

#include <cstdio>
#include <cstring>

#include "firmware/runtime/log.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/runtime_state.h"
#include "platform/platform.h"

uint32_t TickClockMs() { return platform::host().TickCountMs(); }
int32_t BatteryCurrentMa() { return 200; }
float BatteryPercent() { return 98.0f; }
int32_t BatteryVoltageMv() { return 5000; }

void ReadSerialNumber(char* buffer) { std::memcpy(buffer, "1234.5678.9ABC", 15); }

uint32_t ReadStoredCounter(uint32_t) { return 5; }
void WriteStoredCounter(uint32_t, uint32_t) {}

int8_t ReadDeviceParameter(uint32_t parameter) { return platform::host().DeviceParameter(parameter); }

void ReadFirmwareVersion(char* buffer) {
    std::memset(buffer, 0, 9);
    std::memcpy(buffer, "01.02.08", 8);
}

void QueryBluetooth(char* address, uint8_t* present) {
    // Without a module nothing answers: no address to show.
    const bool found = platform::host().BluetoothModulePresent();
    // 13 bytes are the 12-character address and its end; without a module, one byte copies just
    // the end, giving an empty address.
    std::memcpy(address, found ? "112233AABBCC" : "", found ? 13 : 1);
    *present = found ? 1 : 0;
}

void SetBacklightInt(uint16_t level) { LogLabelNumber("SetBacklightInt:", level); }

bool ExternalPowerPresent() { return g_runtime.external_power_present; }

void RequestSound(uint32_t ms) {
    // A zero length is ignored, so it never wakes the sound thread.
    if (ms == 0) return;
    g_runtime.sound_duration_ms.store(ms);
    std::snprintf(g_runtime.sound_file, sizeof g_runtime.sound_file, "%s", kToneFileName);
    platform::host().SignalEvent(kSoundEventName);
}

void TransmitText(const char* text) { platform::host().DataOutput(text); }

void LogLabelNumber(const char* label, int32_t number) { LogPrintf("%s%d\n", label, number); }

void LogLabelFloat(const char* label, float value, const char* suffix) {
    LogPrintf("%s %.3f %s", label, static_cast<double>(value), suffix);
}

void FilterHook(float) {}
void DataChannelHook(int32_t) {}

void ApplyDataChannel(int32_t channelId) {
    switch (channelId) {
        case kChannelNone: DataChannelHook(0); break;
        case kChannelData: DataChannelHook(1); break;
        case kChannelRs232: DataChannelHook(2); break;
        case kChannelBluetooth: DataChannelHook(3); break;
        default: break;
    }
}

// Baud ids are taken as consecutive: kBaud9600 gives 0 and the next id 1; ids outside
// kBaud9600..kBaud115200 give -1.
int32_t BaudIndex(int32_t baudRateId) {
    return (baudRateId >= kBaud9600 && baudRateId <= kBaud115200) ? baudRateId - kBaud9600 : -1;
}

void SerialPortHook(int32_t) {}
void StartupHardwareHook() {}
void BluetoothSelectedHook() {}
void ExportDelayHook(uint32_t) {}

void CutSound() { g_runtime.sound_duration_ms.store(0); }

int SoundThreadMain(SoundPorts& ports) {
    while (!ports.QuitRequested()) {
        ports.WaitRequest();
        // Quit is checked again after waking, so a quit signal ends the thread without starting a
        // sound.
        if (ports.QuitRequested()) break;
        ports.PlayLooping(g_runtime.sound_file);
        const uint32_t start = ports.NowMs();
        // The length is read afresh every millisecond: a request that arrives
        // meanwhile changes the length of the sound now playing.
        while (ports.NowMs() - start < g_runtime.sound_duration_ms.load()) ports.Sleep1Ms();
        ports.Stop();
    }
    return 1;
}

