// Everything the display layer changes as it runs: the 180-degree flip and
// the startup font read at program start. One instance, g_display; the
// reset assigns a fresh one.
#pragma once

#include <cstdint>
#include <vector>

#include "firmware/display/lcd.h"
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

// A picture of levels decoded to display colours (lcd.cpp), kept for its
// next draw: the screens draw the same few glyphs again every tick, and a
// kept picture is only compared and copied, row by row. A slot is used
// again only for the same levels and colours, wherever they lie now, so a
// font loaded over the old one can never show an old glyph.
struct DecodedPicture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    bool flipped = false;
    uint32_t colours[16] = {};
    std::vector<uint8_t> levels;  // stride x height, as read
    std::vector<uint32_t> rgb;    // width x height, each row reversed when flipped
};
// Enough slots for a screen's glyphs in their palettes; pictures above the
// size are drawn as they are (a glyph of the largest font is well below).
inline constexpr int32_t kDecodedPictureSlots = 64;
inline constexpr int32_t kDecodedPictureMaxPixels = 96 * 96;

struct DisplayState {
    uint8_t g_lcd_flip = 0;  // 1: everything drawn turns by 180 degrees
    StartupFontState startup_font;
    DecodedPicture decoded[kDecodedPictureSlots];
};

extern DisplayState g_display;
