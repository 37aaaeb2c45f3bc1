// Writes the Settingsdata.bin a scenario starts from: the default record with
// the fields named in a text file changed ("name value" a line, '#' starts a
// comment; names as in the `state` JSON's settings object). Lines
// "reading FIRST SECOND KIND" fill the data memory from slot 0 on; with any
// of them the Memorydata.bin is written too, and memory_count (unless the
// file names it) is the number of readings.
//
//   gz_scenario_settings NAME.settings OUT/Settingsdata.bin [OUT/Memorydata.bin]
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

// How a field's text is parsed and how many bytes it writes: a 32-bit int, one byte, a float, or a
// zero-ended UTF-16 string.
enum class Type { I32, U8, F32, Text };

// One settable member of SettingsRecord, found by name. capacity is computed for every field but
// read only for Text.
struct Field {
    const char* name;
    size_t offset;
    Type type;
    size_t capacity;  // characters of a text field
};

// Stringizes the member, so the name in the text file is the member's own name. capacity counts
// the member's size in char16_t units.
#define GZ_FIELD(f, t) {#f, offsetof(SettingsRecord, f), t, sizeof(SettingsRecord::f) / sizeof(char16_t)}

// The names main looks up. A setting not listed here cannot be changed from a scenario file.
constexpr Field kFields[] = {
    GZ_FIELD(unit, Type::I32), GZ_FIELD(user_unit_name, Type::Text), GZ_FIELD(user_unit_factor, Type::F32),
    GZ_FIELD(mode, Type::I32), GZ_FIELD(load_tolerance_high, Type::F32), GZ_FIELD(tolerance_enabled, Type::U8),
    GZ_FIELD(load_tolerance_low, Type::F32), GZ_FIELD(tolerance_limit_1, Type::F32),
    GZ_FIELD(tolerance_limit_2, Type::F32), GZ_FIELD(key_sound_ms, Type::I32),
    GZ_FIELD(tolerance_sound_ms, Type::I32), GZ_FIELD(auto_off_s, Type::I32),
    GZ_FIELD(softkey1_action, Type::I32), GZ_FIELD(softkey2_action, Type::I32), GZ_FIELD(language, Type::I32),
    GZ_FIELD(display_flipped, Type::U8), GZ_FIELD(radix_period, Type::U8), GZ_FIELD(average_duration, Type::F32),
    GZ_FIELD(cof_initial_delay, Type::F32), GZ_FIELD(average_start_force, Type::F32),
    GZ_FIELD(shortfall_enabled, Type::U8), GZ_FIELD(average_sound_ms, Type::I32),
    GZ_FIELD(xmit_units, Type::U8), GZ_FIELD(xmit_comp, Type::I32), GZ_FIELD(memory_count, Type::I32),
    GZ_FIELD(xmit_tolerance, Type::U8), GZ_FIELD(test_mode, Type::I32), GZ_FIELD(metric_units, Type::U8),
    GZ_FIELD(sled_mass, Type::F32), GZ_FIELD(cof_enabled, Type::U8), GZ_FIELD(user_distance_mm, Type::U8),
    GZ_FIELD(dist_tolerance_high, Type::F32), GZ_FIELD(dist_tolerance_low, Type::F32),
    GZ_FIELD(load_test_type, Type::I32), GZ_FIELD(target_load, Type::F32), GZ_FIELD(load_test_speed, Type::F32),
    GZ_FIELD(dist_test_type, Type::I32), GZ_FIELD(target_distance, Type::F32), GZ_FIELD(dist_test_speed, Type::F32),
    GZ_FIELD(break_test_type, Type::I32), GZ_FIELD(min_break, Type::F32), GZ_FIELD(break_drop_percent, Type::F32),
    GZ_FIELD(break_test_speed, Type::F32), GZ_FIELD(test_option_1161, Type::U8), GZ_FIELD(test_option_1163, Type::U8),
};

bool Set(SettingsRecord& record, const Field& field, const std::string& value) {
    // Writes straight into the record's bytes at the member's offset, using memcpy so no alignment
    // is assumed.
    auto* base = reinterpret_cast<unsigned char*>(&record) + field.offset;
    char* end = nullptr;
    switch (field.type) {
        case Type::I32: {
            // Base 10 only: a value such as 0x10 stops at the x and is refused below.
            const long v = std::strtol(value.c_str(), &end, 10);
            const int32_t n = static_cast<int32_t>(v);
            std::memcpy(base, &n, sizeof n);
            break;
        }
        case Type::U8: {
            // Only the low byte is kept, so 257 stores 1.
            const long v = std::strtol(value.c_str(), &end, 10);
            *base = static_cast<unsigned char>(v);
            break;
        }
        case Type::F32: {
            const float f = std::strtof(value.c_str(), &end);
            std::memcpy(base, &f, sizeof f);
            break;
        }
        case Type::Text: {
            // The text plus its zero must fit. With capacity 4, "abc" is taken and "abcd" refused.
            if (value.size() >= field.capacity) return false;
            char16_t text[16] = {};
            // Each byte widens to one char16_t unit with no UTF-8 decoding. The zeroed buffer
            // supplies the terminator and clears the rest of the member.
            for (size_t i = 0; i < value.size(); ++i) text[i] = static_cast<unsigned char>(value[i]);
            std::memcpy(base, text, field.capacity * sizeof(char16_t));
            return true;
        }
    }
    // A number counts only when the whole value was consumed. "12x" leaves end on the x, and ""
    // leaves it at the start, so both are refused.
    return end != nullptr && *end == 0 && end != value.c_str();
}

// "FIRST SECOND KIND" of a reading line into the next slot.
bool AddReading(std::istringstream& words, int& readings) {
    float first = 0.0f;
    float second = 0.0f;
    uint32_t kind = 0;
    std::string rest;
    // Refused when all kMemorySlots slots are filled, when fewer than three numbers parse, or when
    // any word follows the kind.
    if (readings >= kMemorySlots || !(words >> first >> second >> kind) || (words >> rest)) return false;
    // readings is both the slot index and, afterwards, the count of stored readings.
    g_runtime.memory[readings++] = MemoryRecord{first, second, kind};
    return true;
}

bool WriteFile(const char* path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Success is the stream state after the write, so a failed open or write gives false.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks bad arguments or input, 1 a failed write, 0 success.
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: gz_scenario_settings NAME.settings OUT/Settingsdata.bin [OUT/Memorydata.bin]\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot open " << argv[1] << "\n";
        return 2;
    }
    // Every field the file does not name keeps its default.
    SetDefaults(ResolutionNewtons());
    std::string line;
    // Counts every line, blank and comment lines too, so error messages point at the right line.
    int number = 0;
    int readings = 0;
    bool countNamed = false;
    while (std::getline(in, line)) {
        ++number;
        // Drops everything from the first '#'. With no '#', find returns npos and the whole line
        // stays.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name;
        std::string value;
        // Blank and comment-only lines have no first word and are skipped.
        if (!(words >> name)) continue;
        if (name == "reading") {
            // Reading lines need the memory file argument; without it they are an error.
            if (argc != 4 || !AddReading(words, readings)) {
                std::cerr << argv[1] << ":" << number << ": cannot store '" << line << "'\n";
                return 2;
            }
            continue;
        }
        // Noted before the lookup. A failing memory_count line ends the program anyway.
        countNamed = countNamed || name == "memory_count";
        const Field* field = nullptr;
        for (const Field& f : kFields) {
            if (name == f.name) field = &f;
        }
        // Only the first word after the name is read, and further words on the line are ignored.
        if (field == nullptr || !(words >> value) || !Set(g_runtime.settings, *field, value)) {
            std::cerr << argv[1] << ":" << number << ": cannot set '" << line << "'\n";
            return 2;
        }
    }
    // For example, three reading lines and no memory_count line give memory_count 3.
    if (readings > 0 && !countNamed) g_runtime.settings.memory_count = readings;
    // The record's raw bytes are the file image.
    if (!WriteFile(argv[2], &g_runtime.settings, sizeof g_runtime.settings)) return 1;
    // The memory file is written only when a reading was given, even if its path was passed.
    if (readings > 0 && !WriteFile(argv[3], g_runtime.memory, sizeof g_runtime.memory)) return 1;
    return 0;
}
