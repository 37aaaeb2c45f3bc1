/*
 * Reads the startup font into g_display.startup_font. ReadCombinedFontToRam loads the file into
 * memory and passes the bytes to ReadCombinedFontBytes, which walks them with a Cursor and copies
 * each glyph's pixels into one of two fixed pools through StoreGlyph. Every read starts from a
 * fresh StartupFontState, so a second read replaces the first. A glyph that finds no pool room is
 * logged and dropped, and reading goes on.
 */
#include "firmware/display/startup_font.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/runtime/log.h"

namespace {

// No file the reader can make sense of is longer than this: the palette and
// 500 glyphs of 254 x 254 pixels. Reading stops there, so an enormous file
// cannot exhaust memory.
constexpr size_t kMeaningfulBytes = 1 + 255 * 2 + kStartupGlyphMax * (4 + 254 * 254);

// Reads little-endian values; past the end it yields 0xFF or 0xFFFF yet still advances pos, so a
// cut-off value acts as an end marker and AtEnd turns true afterwards.
struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool AtEnd() const { return pos >= size; }
    uint8_t Byte() {
        const uint8_t value = pos < size ? data[pos] : 0xFF;
        ++pos;
        return value;
    }
    uint16_t Word() {
        // Checking pos < size first keeps size - pos from wrapping once pos has run past the end.
        const bool whole = pos < size && size - pos >= 2;
        const uint16_t value = whole ? static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8)) : 0xFFFF;
        pos += 2;
        return value;
    }
    // pos can exceed size after reads past the end; the first test keeps size - pos from wrapping.
    bool Has(size_t length) const { return pos <= size && length <= size - pos; }
};

// Pool 0 or 1 for a glyph of this many bytes; -1 when neither has room. A
// glyph must be strictly smaller than the room left.
int ChoosePool(uint32_t bytes) {
    for (int pool = 0; pool < 2; ++pool) {
        // Strictly smaller: with 39990 bytes used, a 10-byte glyph fails pool 0 (10 < 10 is false)
        // and tries pool 1.
        if (bytes < kGlyphPoolSize - g_display.startup_font.pool_used[pool]) return pool;
    }
    return -1;
}

void StoreGlyph(uint16_t code, uint8_t width, uint8_t height, const uint8_t* pixels) {
    // One byte a pixel, so a 20 x 30 glyph takes 600 bytes.
    const uint32_t bytes = static_cast<uint32_t>(width) * height;
    const int pool = ChoosePool(bytes);
    if (pool < 0) {
        LogPrintf("**error failed to find space for char%u width %u height %u\n", code, width, height);
        return;
    }
    const uint32_t offset = g_display.startup_font.pool_used[pool];
    std::memcpy(g_display.startup_font.pools[pool] + offset, pixels, bytes);
    g_display.startup_font.pool_used[pool] += bytes;
    // The pool is stored as 1 or 2; offsets stay below 40000, so they fit in 16 bits.
    g_display.startup_font.glyphs[g_display.startup_font.glyph_count++] = StartupGlyph{
        width, height, code, g_display.startup_font.pools[pool] + offset, static_cast<uint8_t>(pool + 1),
        static_cast<uint16_t>(offset)};
}

}  // namespace

void ReadCombinedFontBytes(const uint8_t* data, size_t size) {
    g_display.startup_font = StartupFontState{};
    if (data == nullptr || size == 0) {
        LogPrintf("%s is empty\n", kStartupFontFileName);
        return;
    }
    Cursor in{data, size};
    g_display.startup_font.palette_count = in.Byte();
    LogPrintf("pallet length%u\n", g_display.startup_font.palette_count);
    for (int i = 0; i < g_display.startup_font.palette_count; ++i) g_display.startup_font.palette[i] = in.Word();

    for (int32_t read = 0; !in.AtEnd(); ++read) {
        // read also counts glyphs StoreGlyph drops, so glyph_count never exceeds kStartupGlyphMax.
        if (read == kStartupGlyphMax) {
            LogPrintf("%s: only the first %d glyphs are read\n", kStartupFontFileName, kStartupGlyphMax);
            return;
        }
        const uint16_t code = in.Word();
        if (code == 0xFFFF) return;
        const uint8_t width = in.Byte();
        const uint8_t height = in.Byte();
        LogPrintf("ID:%u width,%u,height,%u\n", code, width, height);
        if (width == 0xFF || height == 0xFF) return;
        const size_t bytes = static_cast<size_t>(width) * height;
        if (!in.Has(bytes)) {
            LogPrintf("%s: glyph %u is cut short by the end of the file\n", kStartupFontFileName, code);
            return;
        }
        StoreGlyph(code, width, height, data + in.pos);
        in.pos += bytes;
    }
}

void ReadCombinedFontToRam() {
    LogText("ReadCombinedFontToRam a\n");
    std::FILE* file = std::fopen(kStartupFontFileName, "rb");
    if (file == nullptr) {
        LogText("Failed to open font20_60p.bin\n");
        return;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    size_t got = 0;
    // The size is tested before each read, so the buffer can end up to one chunk past
    // kMeaningfulBytes.
    while (bytes.size() <= kMeaningfulBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // A read error is only logged; the bytes already read are still parsed.
    if (std::ferror(file)) {
        LogPrintf("%s: read error after %zu bytes\n", kStartupFontFileName, bytes.size());
    }
    std::fclose(file);
    ReadCombinedFontBytes(bytes.data(), bytes.size());
}

