// Everything the display layer changes as it runs: the 180-degree flip and
// the startup font read at program start. One instance, g_display; the
// reset assigns a fresh one.
#pragma once

#include <cstdint>

#include "firmware/display/startup_font.h"

// The startup font file as read (startup_font.cpp): its glyphs, in file
// order, with their pixels in two pools, and its palette.
struct StartupFontState {
    StartupGlyph glyphs[kStartupGlyphMax] = {};
    int32_t glyph_count = 0;
    uint8_t pools[2][kGlyphPoolSize] = {};
    uint32_t pool_used[2] = {0, 0};
    uint16_t palette[255] = {};
    uint8_t palette_count = 0;
};

struct DisplayState {
    uint8_t g_lcd_flip = 0;  // 1: everything drawn turns by 180 degrees
    StartupFontState startup_font;
};

extern DisplayState g_display;
