// The optional startup font file "font20_60p.bin", read once when the host
// starts. Nothing draws from it; its glyph table and palette are kept for
// diagnostics, and every step of the reading is logged.
//
// File: u8 palette count n, n x u16 RGB565; then up to 500 glyphs of
// {u16 code, u8 width, u8 height, width * height pixel bytes}, ended by the
// end of the file, a code of FFFFh, or a width or height of FFh. 16-bit
// values are little-endian; a value cut off by the end of the file reads as
// FFFFh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "firmware/firmware.h"

inline constexpr const char* kStartupFontFileName = "font20_60p.bin";
inline constexpr int32_t kStartupGlyphMax = 500;
inline constexpr uint32_t kGlyphPoolSize = 40000;

struct StartupGlyph {
    uint8_t width = 0;
    uint8_t height = 0;
    uint16_t code = 0;
    const uint8_t* pixels = nullptr;  // width * height bytes, one a pixel, row after row
    uint8_t pool = 0;                 // 1 or 2
    uint16_t offset = 0;              // within the pool
};

// ReadCombinedFontToRam (firmware.h) reads the file; this is the same
// reading from bytes already in memory (the file's whole content), with log
// lines saying where a damaged file stopped.
void ReadCombinedFontBytes(const uint8_t* data, size_t size);
