#include "host/common/memory_dump.h"

#include <charconv>
#include <fstream>

#include "firmware/firmware.h"

namespace gzhost {

namespace {

struct Quantities {
    const char* first;
    const char* second;
};

// The gauge reads only the low byte of the kind.
Quantities QuantitiesOf(uint8_t kind) {
    switch (kind) {
        case 0: return {"force N", "none"};
        case 1: return {"force N", "distance mm"};
        case 2: return {"static COF", "kinetic COF"};
        default: return {"unknown", "unknown"};
    }
}

// The shortest text that reads back to the same 32-bit value.
std::string FloatText(float v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// Reads the whole of a data file; false with a message when it cannot.
bool ReadWhole(const std::string& dataDir, const char* name, void* data, size_t size, std::ostream& err) {
    const std::string path = dataDir + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "gzsim: cannot read " << path << "\n";
        return false;
    }
    in.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    const auto got = in.gcount();
    if (got != static_cast<std::streamsize>(size)) {
        err << "gzsim: " << path << " is too short: " << got << " bytes, a full image has " << size << "\n";
        return false;
    }
    return true;
}

}  // namespace

int DumpMemory(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    SettingsRecord settings{};
    MemoryRecord memory[kMemorySlots]{};
    if (!ReadWhole(dataDir, kSettingsFileName, &settings, sizeof settings, err)) return 1;
    if (settings.format_version != kSettingsFormatVersion) {
        err << "gzsim: " << dataDir << "/" << kSettingsFileName << " has format version "
            << int{settings.format_version} << ", not " << int{kSettingsFormatVersion}
            << ": the gauge does not use its readings\n";
        return 1;
    }
    if (!ReadWhole(dataDir, kMemoryFileName, memory, sizeof memory, err)) return 1;

    // The count as the gauge uses it: never beyond the larger model's slots.
    int32_t count = settings.memory_count;
    if (count < 0) count = 0;
    if (count > kMemorySlotsGZA) count = kMemorySlotsGZA;

    out << "slot,kind,first,first_quantity,second,second_quantity\n";
    for (int32_t slot = 0; slot < count; ++slot) {
        const MemoryRecord& r = memory[slot];
        const uint8_t kind = static_cast<uint8_t>(r.readingKind & 0xFF);
        const Quantities q = QuantitiesOf(kind);
        out << slot << ',' << int{kind} << ',' << FloatText(r.firstValue) << ',' << q.first << ','
            << FloatText(r.secondValue) << ',' << q.second << '\n';
    }
    out.flush();
    return out ? 0 : 1;
}

}  // namespace gzhost
