// Glyph fonts from the menu-text file, the nine palettes, text drawing.
#pragma once

#include <cstdint>

// Draws a 0-ended 16-bit string; returns the number of characters.
int32_t DrawText(const char16_t* text, int16_t x, int16_t y, uint8_t fontId, uint8_t palette);
// Sum of the glyph widths; 0 when any character is missing from the font.
int32_t TextWidth(const char16_t* text, uint8_t fontId);
int32_t FontHeight(uint8_t fontId);
int32_t DrawGlyph(char16_t code, int16_t x, int16_t y, uint8_t fontId, uint8_t palette);
void IntToText(int32_t value, char16_t* buffer);
