// The settings record and a stored reading as they lie in the files
// "Settingsdata.bin" and "Memorydata.bin": plain data, shared with the hosts
// through the front door's snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

// LoadSettings compares this with the first byte of the file; a record holding another value is
// replaced by SetDefaults and written back, so changing it resets the stored settings on the next
// start.
inline constexpr uint8_t kSettingsFormatVersion = 0;
// Read and written as one image; SaveSettings skips the write for the rest of a run once the file
// was found unreadable.
inline constexpr const char* kSettingsFileName = "Settingsdata.bin";
// LoadMemory creates it zero-filled when missing, and PutMemoryRecord rewrites the whole image to
// change one slot.
inline constexpr const char* kMemoryFileName = "Memorydata.bin";

// Choice settings hold the menu id of the chosen row; numeric settings the
// value in base units. The layout is the file layout: little-endian, natural
// alignment, pad bytes included.
struct SettingsRecord {
    uint8_t format_version;
    // Named pad bytes make every byte of the image a member and keep the next 4-byte field on its
    // natural alignment.
    uint8_t pad1[3];
    int32_t unit;
    // SetDefaults writes a three-letter name and its end, filling all four characters.
    char16_t user_unit_name[4];
    float user_unit_factor;
    int32_t mode;
    float load_tolerance_high;
    uint8_t tolerance_enabled;
    // tolerance_enabled at 28 plus these three bytes ends at 31, placing load_tolerance_low at 32,
    // as the assert below checks.
    uint8_t pad29[3];
    float load_tolerance_low;
    float tolerance_limit_1;
    float tolerance_limit_2;
    int32_t setting_id7;
    int32_t baud_rate;
    int32_t key_sound_ms;
    int32_t tolerance_sound_ms;
    float filter_value;
    int32_t auto_off_s;
    int32_t backlight_level;
    int32_t softkey1_action;
    int32_t softkey2_action;
    int32_t language;
    uint8_t setting_id20;
    uint8_t display_flipped;
    uint8_t radix_period;
    uint8_t setting_id23;
    float average_duration;
    float cof_initial_delay;
    float average_start_force;
    // averageStep reads it to end a run whose force falls back past the start force.
    uint8_t shortfall_enabled;
    uint8_t pad101[3];
    int32_t average_sound_ms;
    int32_t data_channel;
    uint8_t xmit_units;
    uint8_t pad113[3];
    int32_t xmit_comp;
    // Read through MemoryCountInUse, which clamps it to the model's slot count.
    int32_t memory_count;
    uint8_t xmit_tolerance;
    uint8_t password_enabled;
    uint8_t pad126[2];
    int32_t test_mode;
    int32_t load_test_type;
    float target_load;
    float load_test_speed;
    int32_t dist_test_type;
    float target_distance;
    float dist_test_speed;
    int32_t break_test_type;
    float min_break;
    float break_drop_percent;
    float break_test_speed;
    float reserved_f172;
    uint8_t test_option_1161;
    uint8_t test_option_1162;
    uint8_t test_option_1163;
    uint8_t metric_units;
    float sled_mass;
    uint8_t cof_enabled;
    uint8_t user_distance_mm;
    // SetDefaults stores seven characters and an end, the radix taken from radix_period.
    char16_t user_factor_text[8];
    // user_factor_text runs from 186 to 201, so these two bytes bring user_resolution to 204.
    uint8_t pad202[2];
    float user_resolution;
    float dist_limit_1;
    float dist_limit_2;
    float dist_tolerance_high;
    float dist_tolerance_low;
    uint8_t reserved_224[4];
    int32_t bt_keyboard_mode;
    uint8_t xmit_comp_minus;
    uint8_t pad233[3];
};

// Any field added, removed or resized changes the size or an offset and stops the build, because
// the files hold this layout byte for byte.
static_assert(sizeof(SettingsRecord) == 236);
static_assert(offsetof(SettingsRecord, unit) == 4);
static_assert(offsetof(SettingsRecord, user_unit_name) == 8);
static_assert(offsetof(SettingsRecord, user_unit_factor) == 16);
static_assert(offsetof(SettingsRecord, tolerance_enabled) == 28);
static_assert(offsetof(SettingsRecord, load_tolerance_low) == 32);
static_assert(offsetof(SettingsRecord, setting_id7) == 44);
static_assert(offsetof(SettingsRecord, language) == 80);
static_assert(offsetof(SettingsRecord, setting_id20) == 84);
static_assert(offsetof(SettingsRecord, average_duration) == 88);
static_assert(offsetof(SettingsRecord, shortfall_enabled) == 100);
static_assert(offsetof(SettingsRecord, average_sound_ms) == 104);
static_assert(offsetof(SettingsRecord, xmit_units) == 112);
static_assert(offsetof(SettingsRecord, xmit_comp) == 116);
static_assert(offsetof(SettingsRecord, memory_count) == 120);
static_assert(offsetof(SettingsRecord, xmit_tolerance) == 124);
static_assert(offsetof(SettingsRecord, test_mode) == 128);
static_assert(offsetof(SettingsRecord, break_test_speed) == 168);
static_assert(offsetof(SettingsRecord, reserved_f172) == 172);
static_assert(offsetof(SettingsRecord, test_option_1161) == 176);
static_assert(offsetof(SettingsRecord, metric_units) == 179);
static_assert(offsetof(SettingsRecord, sled_mass) == 180);
static_assert(offsetof(SettingsRecord, cof_enabled) == 184);
static_assert(offsetof(SettingsRecord, user_distance_mm) == 185);
// cof_enabled at 184 and user_distance_mm at 185 are single bytes, and char16_t needs only 2-byte
// alignment, so the text starts at 186 with no pad.
static_assert(offsetof(SettingsRecord, user_factor_text) == 186);
static_assert(offsetof(SettingsRecord, user_resolution) == 204);
static_assert(offsetof(SettingsRecord, dist_tolerance_low) == 220);
static_assert(offsetof(SettingsRecord, reserved_224) == 224);
static_assert(offsetof(SettingsRecord, bt_keyboard_mode) == 228);
// 232 plus this byte and pad233's three gives the 236 asserted above.
static_assert(offsetof(SettingsRecord, xmit_comp_minus) == 232);

// One stored reading.
struct MemoryRecord {
    float firstValue;
    float secondValue;
    // Three 4-byte members and no padding, so each slot takes 12 bytes of the memory file.
    uint32_t readingKind;  // 0 plain reading, 1 test result, 2 COF result
};
static_assert(sizeof(MemoryRecord) == 12);

// Both per-model counts below stay within this many slots.
inline constexpr int kMemorySlots = 100;
// MemorySlotCount uses this for model 0 and kMemorySlotsGZB for any other model.
inline constexpr int kMemorySlotsGZA = 99;
inline constexpr int kMemorySlotsGZB = 50;
