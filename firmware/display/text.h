// Glyph fonts from the menu-text file, the nine palettes, text drawing.
//
// Text is a 0-ended string of 16-bit character codes, looked up in the font
// as they are (the fonts also hold symbol glyphs at low codes). A glyph's
// pixels are 16 levels (0 background .. 15 full ink); a palette turns the
// levels into colours. Text is opaque: every pixel of a glyph's cell is
// painted, level 0 in the palette's background colour. Glyphs are drawn by
// the display's primitives, so they follow the display flip.
//
// Without a loaded menu-text file there are no fonts: nothing is drawn and
// every width and height is 0.
//
// Centring: x = centre - TextWidth(text, font) / 2.
#pragma once

#include <cstdint>

#include "firmware/display/lcd.h"
#include "firmware/display/menu_text_file.h"

inline constexpr int kPaletteCount = 9;
inline constexpr int kGlyphLevels = 16;

// Palettes by index, level 0 first, as RGB565.
//   0 white on black   1 black on white (normal)   2 red on white
//   3 grey on white    4 dark grey on white        5 green on white
//   6 dark red on white   7 steel blue on white    8 black on red
extern const uint16_t GlyphPalettes[kPaletteCount][kGlyphLevels];

// 0xRRGGBB of an RGB565 colour: R = bits 15-11 << 3, G = bits 10-5 << 2,
// B = bits 4-0 << 3, and any component of 245 or more becomes 255, so that
// full white is pure white.
uint32_t Rgb565ToRgb(uint16_t value);
// 0xRRGGBB of a level in a palette; a palette of 9 or more reads as 0.
uint32_t GlyphColour(uint8_t palette, uint8_t level);

// One glyph of a font: its width (also its advance) and its pixel rows, as
// many as the font's line height, (width * 4 + 7) / 8 bytes each; no pixels
// when the font has no such glyph.
using GlyphView = LevelPicture;

// The font with this id, else the first font of the file; null only when no
// menu-text file (or no font) is loaded.
const FontEntry* FindFont(uint8_t fontId);
// Line height of FindFont(fontId) (also the list line pitch for font 0);
// 0 when no file is loaded.
int32_t FontHeight(uint8_t fontId);
// The first glyph of the font with this code.
GlyphView FindGlyph(char16_t code, uint8_t fontId);

// Draws one glyph with its top left corner at (x, y); returns its width, or
// 0 (drawing nothing) when the font lacks it.
int32_t DrawGlyph(char16_t code, int16_t x, int16_t y, uint8_t fontId, uint8_t palette);
// Draws a string left to right, skipping (without advancing) characters the
// font lacks; a null text draws "ERR". Returns the number of characters.
int32_t DrawText(const char16_t* text, int16_t x, int16_t y, uint8_t fontId, uint8_t palette);
// Sum of the glyph widths; 0 for a null text and 0 when any character is
// missing from the font.
int32_t TextWidth(const char16_t* text, uint8_t fontId);
// Decimal form of a signed 32-bit value, 0-ended; the buffer holds 12 units.
void IntToText(int32_t value, char16_t* buffer);
