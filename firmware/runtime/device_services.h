// The gauge's hardware layer, answered by the simulator with fixed values,
// log lines, a played tone or nothing.
#pragma once

#include <cstdint>

#include "firmware/firmware.h"

uint32_t TickClockMs();
int32_t BatteryCurrentMa();
float BatteryPercent();
int32_t BatteryVoltageMv();
void ReadSerialNumber(char* buffer);  // at least 15 bytes
// Stored counters (ReadStoredCounter, WriteStoredCounter): the overload
// count, low 16 bits.
inline constexpr uint32_t kCounterOverloads = 10;
// Device parameters (ReadDeviceParameter): the splash variant (not 0: the
// logo in its parts) and the load cell's CapacityTable row.
inline constexpr uint32_t kParameterSplashVariant = 11;
inline constexpr uint32_t kParameterCellRow = 12;
uint32_t ReadStoredCounter(uint32_t counter);
void WriteStoredCounter(uint32_t counter, uint32_t value);
int8_t ReadDeviceParameter(uint32_t parameter);
void ReadFirmwareVersion(char* buffer);  // 9 bytes
void QueryBluetooth(char* address, uint8_t* present);  // address: 13 bytes
void SetBacklightInt(uint16_t level);
// True unless a test switched external power off (auto-off).
bool ExternalPowerPresent();
void RequestSound(uint32_t ms);
void TransmitText(const char* text);
void LogLabelNumber(const char* label, int32_t number);
void LogLabelFloat(const char* label, float value, const char* suffix);

// Hardware hooks: the points where the real gauge reconfigures hardware.
void FilterHook(float filterValue);
void DataChannelHook(int32_t channelIndex);
// Maps a data-channel menu id to its hook index and calls the hook; other
// ids make no call.
void ApplyDataChannel(int32_t channelId);
// The serial port's index of a baud-rate menu id (9600 0 .. 115200 3); -1
// for any other id.
int32_t BaudIndex(int32_t baudRateId);
void SerialPortHook(int32_t baudIndex);
void StartupHardwareHook();
void BluetoothSelectedHook();
void ExportDelayHook(uint32_t ms);

