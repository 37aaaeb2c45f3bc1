// Fuzzes the log viewer's reading of the shared buffer: whatever another
// program left in it, and however long the object was, the lines taken and
// the rest kept stay inside the copy that was read, and the rest is
// terminated for the writer's next piece.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/log/log_names.h"
#include "host/log/log_text.h"
#include "tools/gzlog/log_viewer.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Takes the lines out of units[0, capacity) with one guard unit after it.
void TakeFrom(std::vector<char16_t> units, size_t capacity) {
    units.resize(capacity);
    units.push_back(u'#');
    size_t taken = 0;
    for (const std::string& line : gzlog::TakeCompleteLines(units.data(), capacity)) {
        Check(line.find('\n') == std::string::npos);
        taken += line.size();
        const std::string shown = gzlogview::FormatLine(line, 1234567);
        for (char c : shown) Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    }
    Check(taken <= capacity * 3);  // at most three UTF-8 bytes a unit
    Check(units[capacity] == u'#');
    if (capacity > 0) Check(gzlog::BufferLength(units.data(), capacity) < capacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char16_t> units(size / sizeof(char16_t));
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    // As the viewer reads it: the buffer's size, zeros where the object
    // ended early, nothing of a longer one.
    TakeFrom(units, gzlog::kBufferUnits);
    // Any other capacity, an empty one included.
    TakeFrom(units, units.size() < gzlog::kBufferUnits ? units.size() : gzlog::kBufferUnits);
    return 0;
}
