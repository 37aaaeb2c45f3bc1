#include "firmware/runtime/settings.h"

#include <cstdio>
#include <cstring>

#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "platform/platform.h"

namespace {

void CopyText(char16_t* dst, const char16_t* src, size_t capacity) {
    size_t i = 0;
    for (; i + 1 < capacity && src[i] != 0; ++i) dst[i] = src[i];
    dst[i] = 0;
}

// A failed write after the file was opened leaves the gauge without its
// non-volatile store; the program ends, with a status that says so.
bool SaveFile(const char* name, const void* data, size_t size) {
    const platform::SaveResult result = platform::host().WriteDataFile(name, data, size);
    if (result == platform::SaveResult::WriteFailed) {
        char line[160];
        std::snprintf(line, sizeof line, "Failed to write to %s\n", name);
        platform::host().ErrorLine(line);
        platform::host().Exit(1);
    }
    if (result == platform::SaveResult::CannotOpen) {
        char line[160];
        std::snprintf(line, sizeof line, "Failed to open %s for writing\n", name);
        LogText(line);
        platform::host().ErrorLine(line);
    }
    return true;
}

// A data file that is there but cannot be read: said once a run, on the log
// and on stderr, and marked so that nothing writes over it this run.
void KeepUnreadableFile(const char* name, const char* consequence, bool& kept) {
    if (!kept) {
        char line[200];
        std::snprintf(line, sizeof line, "Cannot read %s: %s; the file is left as it is\n", name, consequence);
        LogText(line);
        platform::host().ErrorLine(line);
    }
    kept = true;
}

}  // namespace

void SetDefaults(float userResolution) {
    SettingsRecord& s = g_runtime.settings;
    s.format_version = kSettingsFormatVersion;
    s.unit = kUnitsN;
    CopyText(s.user_unit_name, u"USR", 4);
    s.user_unit_factor = 0.0f;
    s.mode = kModeRealtime;
    s.load_tolerance_high = 0.0f;
    s.tolerance_enabled = 0;
    s.load_tolerance_low = 0.0f;
    s.tolerance_limit_1 = 0.0f;
    s.tolerance_limit_2 = 0.0f;
    s.setting_id7 = 8;
    s.baud_rate = kBaud9600;
    s.key_sound_ms = 0;
    s.tolerance_sound_ms = 0;
    s.filter_value = 20.0f;
    s.auto_off_s = 300;
    s.backlight_level = 15728;
    s.softkey1_action = kActionUnits;
    s.softkey2_action = kActionMode;
    s.language = kLanguageEnglish;
    s.setting_id20 = 1;
    s.display_flipped = 0;
    s.radix_period = 1;
    s.setting_id23 = 0;
    s.average_duration = 10.0f;
    s.cof_initial_delay = 0.0f;
    s.average_start_force = 0.0f;
    s.average_sound_ms = 5;
    s.data_channel = kChannelData;
    s.xmit_comp = kChoiceOn;
    s.memory_count = 0;
    s.xmit_tolerance = 0;
    s.password_enabled = 0;
    s.test_mode = kTestModeOff;
    s.load_test_type = kTestTypeTens;
    s.target_load = 1.0f;
    s.load_test_speed = 1.0f;
    s.dist_test_type = kTestTypeTens;
    s.target_distance = 1.0f;
    s.dist_test_speed = 1000.0f;
    s.break_test_type = kTestTypeTens;
    s.min_break = 1.0f;
    s.break_drop_percent = 50.0f;
    s.break_test_speed = 1.0f;
    s.reserved_f172 = 0.0f;
    s.test_option_1161 = 0;
    s.test_option_1162 = 1;
    s.test_option_1163 = 0;
    s.metric_units = 1;
    s.sled_mass = 1.96133f;
    s.cof_enabled = 0;
    s.user_distance_mm = 1;
    const char16_t radix = s.radix_period == 1 ? u'.' : u',';
    const char16_t factor[8] = {u'+', u' ', u' ', u' ', u'1', radix, u'0', 0};
    std::memcpy(s.user_factor_text, factor, sizeof factor);
    s.dist_limit_1 = 0.0f;
    s.dist_limit_2 = 0.0f;
    s.dist_tolerance_high = 0.0f;
    s.dist_tolerance_low = 0.0f;
    s.bt_keyboard_mode = 0;
    s.xmit_comp_minus = 0;
    s.user_resolution = userResolution;
}

void LoadSettings(float userResolution) {
    const long got = platform::host().ReadDataFile(kSettingsFileName, &g_runtime.settings, sizeof g_runtime.settings);
    if (got == platform::kFileUnreadable) {
        // The file is there but cannot be read: its contents are unknown, so
        // the gauge runs on the defaults and never writes over it.
        KeepUnreadableFile(kSettingsFileName, "running on the defaults", g_runtime.settings_file_kept);
        SetDefaults(userResolution);
        return;
    }
    if (got < 0) {
        // First start (or the file went away): begin from the defaults and
        // store them, so the gauge never runs on an all-zero record.
        LogPrintf("Failed to open %s, using defaults\n", kSettingsFileName);
        SetDefaults(userResolution);
        SaveSettings();
        return;
    }
    if (got != static_cast<long>(sizeof g_runtime.settings)) {
        LogPrintf("Failed to read from %s read_result %d\n", kSettingsFileName, 0);
    }
    if (g_runtime.settings.format_version != kSettingsFormatVersion) {
        SetDefaults(userResolution);
        SaveSettings();
    }
}

bool SaveSettings() {
    if (g_runtime.settings_file_kept) return true;
    return SaveFile(kSettingsFileName, &g_runtime.settings, sizeof g_runtime.settings);
}

void LoadMemory() {
    long got = -1;
    if (g_runtime.settings.format_version == kSettingsFormatVersion) {
        got = platform::host().ReadDataFile(kMemoryFileName, g_runtime.memory, sizeof g_runtime.memory);
    }
    if (got == platform::kFileUnreadable) {
        // Stored readings may be in it: a later store must not write the
        // whole image over them, so the file is not written this run.
        KeepUnreadableFile(kMemoryFileName, "readings are kept for this run only", g_runtime.memory_file_kept);
        return;
    }
    if (got < 0) {
        std::memset(g_runtime.memory, 0, sizeof g_runtime.memory);
        SaveMemory();
        got = platform::host().ReadDataFile(kMemoryFileName, g_runtime.memory, sizeof g_runtime.memory);
        if (got < 0) return;
    }
    if (got != static_cast<long>(sizeof g_runtime.memory)) {
        LogPrintf("Failed to read from %s read_result %d\n", kMemoryFileName, 0);
    }
}

bool SaveMemory() {
    if (g_runtime.memory_file_kept) return true;
    return SaveFile(kMemoryFileName, g_runtime.memory, sizeof g_runtime.memory);
}

int MemorySlotCount() { return g_runtime.model == 0 ? kMemorySlotsGZA : kMemorySlotsGZB; }

int MemoryCountInUse() {
    const int32_t count = g_runtime.settings.memory_count;
    if (count < 0) return 0;
    return count > MemorySlotCount() ? MemorySlotCount() : count;
}

MemoryRecord GetMemoryRecord(int slot) {
    LoadMemory();
    if (slot >= 0 && slot < MemorySlotCount()) return g_runtime.memory[slot];
    return MemoryRecord{0.0f, 0.0f, 0};
}

void PutMemoryRecord(float firstValue, float secondValue, uint32_t readingKind, int slot) {
    if (slot < 0 || slot >= MemorySlotCount()) return;
    // The whole image is written back: read it first, so that the other
    // slots keep what the file holds rather than what memory happened to.
    LoadMemory();
    g_runtime.memory[slot] = MemoryRecord{firstValue, secondValue, readingKind};
    SaveMemory();
}

