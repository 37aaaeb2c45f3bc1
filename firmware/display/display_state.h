// Everything the display layer changes as it runs: the 180-degree flip,
// the startup font read at program start and the loaded menu-text file.
// One instance, g_display; the reset assigns a fresh one.
#pragma once

#include <cstdint>
#include <vector>

#include "firmware/display/lcd.h"
#include "firmware/display/menu_text_file.h"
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
    uint64_t lastUse = 0;  // the draw that used it last; 0 never
    uint32_t colours[16] = {};
    std::vector<uint8_t> levels;  // stride x height, as read
    std::vector<uint32_t> rgb;    // width x height, each row reversed when flipped
};
// Enough slots for a screen's glyphs in their palettes; pictures above the
// size are drawn as they are (a glyph of the largest font is well below).
// A picture may lie in any of the kDecodedPictureWays slots of its set, so
// that two glyphs drawn every tick that fall into one set both stay.
inline constexpr int32_t kDecodedPictureSlots = 128;
inline constexpr int32_t kDecodedPictureWays = 8;
inline constexpr int32_t kDecodedPictureMaxPixels = 96 * 96;

// The copied text GetText hands out.
struct TextBuffer {
    uint16_t leadWord = 0;
    uint16_t length = 0;
    char16_t text[kMaxTextChars + 1] = {};
};

// The loaded menu-text file (menu_text_file.cpp).
struct MenuTextFileState {
    // The file twice: once from an even address and once shifted by one
    // byte, so that the characters of a string record at any position can be
    // handed out in place, correctly aligned. Held as char16_t so that
    // reading them as characters is reading char16_t objects.
    std::vector<char16_t> evenImage;
    std::vector<char16_t> oddImage;
    size_t imageSize = 0;
    bool imageLoaded = false;
    uint32_t stringSection = 0;
    uint32_t fontSection = 0;
    LanguageEntry languages[menufile::kMaxLanguages] = {};
    int32_t languageCount = 0;
    FontEntry fonts[menufile::kMaxFonts] = {};
    int32_t fontCount = 0;
    GlyphCodeTable glyphCodes[menufile::kMaxFonts] = {};
    // For each font id, 1 + the index of the first font with it; 0 for none.
    // Every glyph drawn or measured looks its font up by id.
    uint8_t fontSlot[256] = {};
    bool loadingGuard = false;
    TextBuffer textBuffer;
};

struct DisplayState {
    uint8_t g_lcd_flip = 0;  // 1: everything drawn turns by 180 degrees
    StartupFontState startup_font;
    DecodedPicture decoded[kDecodedPictureSlots];
    uint64_t decodedUses = 0;  // draws from the slots so far
    MenuTextFileState menu_text;
};

extern DisplayState g_display;
