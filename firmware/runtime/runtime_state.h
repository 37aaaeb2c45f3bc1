// Everything the runtime changes as it runs: the scheduler's screen state,
// power and key machines, the settings record and data memory as in their
// files, and the device services' sound request. One instance, g_runtime;
// the reset assigns a fresh one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "firmware/runtime/hooks.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/settings.h"

// The four key machines and the timers they share (keypad.cpp).
struct KeypadState {
    uint8_t key_port = 0xFF;
    uint8_t key_state[4] = {Idle, Idle, Idle, Idle};  // indexed by port bit
    uint32_t hold_due_ms = 0;
    uint32_t off_due_ms = 0;
    uint32_t last_activity_ms = 0;
    float activity_force = 0.0f;
};

// A value the sound thread reads while the firmware writes it. The reset's
// assignment takes the other value's current contents.
struct SharedU32 : std::atomic<uint32_t> {
    constexpr SharedU32(uint32_t value = 0) : std::atomic<uint32_t>(value) {}
    SharedU32(const SharedU32& other) : std::atomic<uint32_t>(other.load()) {}
    SharedU32& operator=(const SharedU32& other) {
        store(other.load());
        return *this;
    }
};

struct RuntimeState {
    // The scheduler (app/scheduler.cpp). ScreenTable is data, kept here so
    // that tests can put stand-in screens in it; the top layer fills it and
    // the hooks at reset (app/reset.cpp).
    int32_t ScreenState = kScreenMain;
    std::array<ScreenEntry, kScreenCount> ScreenTable{};
    UpwardHooks hooks;
    uint8_t device_off = 0;
    uint32_t keepalive_due_ms = 0;
    MemoryRecord last_test_result{};
    uint8_t model = 1;  // 0 GZA, 1 GZB
    char bt_address[13] = {};
    uint8_t bt_present = 0;
    uint8_t modal_screen_open = 0;
    uint8_t menu_open = 0;
    uint8_t display_flip_active = 0;
    // Cleared at power-off; the power key switches the gauge on only after
    // it has been seen released, so the hold that switched it off cannot
    // switch it straight back on.
    uint8_t power_key_released = 1;

    KeypadState keypad;

    // The settings record and the data memory, byte for byte as in their
    // files (settings.cpp).
    SettingsRecord settings{};
    MemoryRecord memory[kMemorySlots]{};
    // Set when "Settingsdata.bin" exists but could not be read: it is never
    // replaced in this run.
    bool settings_file_kept = false;
    // The same for "Memorydata.bin": the readings stay in memory for this
    // run and the file keeps whatever it holds.
    bool memory_file_kept = false;

    // Device services (device_services.cpp). The simulated gauge always
    // runs on external power; tests may switch it off to exercise auto-off.
    bool external_power_present = true;
    // The sound request slot shared with the sound thread.
    SharedU32 sound_duration_ms{0};
    char sound_file[256] = {};
};

extern RuntimeState g_runtime;
