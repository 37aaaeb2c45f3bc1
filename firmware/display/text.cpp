#include "firmware/display/text.h"

#include "firmware/display/menu_text_format.h"

constexpr uint16_t GlyphPalettes[kPaletteCount][kGlyphLevels] = {
    // 0 white ink on black
    {0x0000, 0x1082, 0x2104, 0x3186, 0x4228, 0x52AA, 0x632C, 0x73AE,
     0x8C51, 0x9CD3, 0xAD55, 0xBDD7, 0xCE79, 0xDEFB, 0xEF7D, 0xFFFF},
    // 1 black ink on white (normal text)
    {0xFFFF, 0xEF7D, 0xDEFB, 0xCE79, 0xBDD7, 0xAD55, 0x9CD3, 0x8C51,
     0x73AE, 0x632C, 0x52AA, 0x4228, 0x3186, 0x2104, 0x1082, 0x0000},
    // 2 red ink on white
    {0xFFFF, 0xFF7D, 0xFEFB, 0xFE79, 0xFDD7, 0xFD55, 0xFCD3, 0xFC51,
     0xFBAE, 0xFB2C, 0xFAAA, 0xFA28, 0xF986, 0xF904, 0xF882, 0xF800},
    // 3 grey ink on white
    {0xFFFF, 0xF7BE, 0xEF7D, 0xE73C, 0xDEFB, 0xD6BA, 0xCE79, 0xC618,
     0xBDD7, 0xB596, 0xAD55, 0xA514, 0x9CD3, 0x9492, 0x8C51, 0x8410},
    // 4 dark grey ink on white
    {0xFFFF, 0xF79E, 0xE73C, 0xDEDB, 0xCE79, 0xBDF7, 0xB596, 0xA534,
     0x9CD3, 0x8C71, 0x7BEF, 0x738E, 0x632C, 0x5ACB, 0x4A69, 0x4208},
    // 5 green ink on white
    {0xFFFF, 0xEFFD, 0xDFFB, 0xCFF9, 0xBFF7, 0xAFF5, 0x9FF3, 0x8FF1,
     0x77EE, 0x67EC, 0x57EA, 0x47E8, 0x37E6, 0x27E4, 0x17E2, 0x07E0},
    // 6 dark red ink on white
    {0xFFFF, 0xFF7E, 0xFEFC, 0xF67A, 0xF5F8, 0xED77, 0xECF5, 0xEC73,
     0xE411, 0xE38F, 0xDB0E, 0xDA8C, 0xDA0A, 0xD188, 0xD107, 0xD085},
    // 7 steel blue ink on white
    {0xFFFF, 0xF7BE, 0xE75D, 0xD71D, 0xCEDC, 0xBE7B, 0xAE3A, 0xA5D9,
     0x9598, 0x8D57, 0x7CF6, 0x6CB5, 0x6454, 0x5413, 0x43B2, 0x3B71},
    // 8 black ink on red
    {0xF800, 0xE800, 0xD800, 0xC800, 0xB800, 0xA800, 0x9800, 0x8800,
     0x7000, 0x6000, 0x5000, 0x4000, 0x3000, 0x2000, 0x1000, 0x0000},
};

namespace {

constexpr uint32_t ToRgb(uint16_t value) {
    uint32_t r = (value & 0xF800u) >> 8;
    uint32_t g = (value & 0x07E0u) >> 3;
    uint32_t b = (value & 0x001Fu) * 8;
    if (r >= 245) r = 255;
    if (g >= 245) g = 255;
    if (b >= 245) b = 255;
    return (r << 16) | (g << 8) | b;
}

// The palettes as the display shows them, converted once.
struct PaletteColours {
    LevelColours palette[kPaletteCount];
};

constexpr PaletteColours kPaletteColours = [] {
    PaletteColours table{};
    for (int p = 0; p < kPaletteCount; ++p) {
        uint32_t colours[kGlyphLevels] = {};
        for (int level = 0; level < kGlyphLevels; ++level) colours[level] = ToRgb(GlyphPalettes[p][level]);
        table.palette[p] = MakeLevelColours(colours);
    }
    return table;
}();

const LevelColours& ColoursOf(uint8_t palette) { return kPaletteColours.palette[palette < kPaletteCount ? palette : 0]; }

}  // namespace

uint32_t Rgb565ToRgb(uint16_t value) { return ToRgb(value); }

uint32_t GlyphColour(uint8_t palette, uint8_t level) { return ColoursOf(palette).level[level & 0x0F]; }

const FontEntry* FindFont(uint8_t fontId) { return MenuTextFontGlyphs(fontId).font; }

int32_t FontHeight(uint8_t fontId) {
    const FontEntry* font = FindFont(fontId);
    return font == nullptr ? 0 : font->height;
}

GlyphView FindGlyph(char16_t code, uint8_t fontId) {
    using namespace menufile;
    const FontGlyphs f = MenuTextFontGlyphs(fontId);
    if (f.font == nullptr) return {};
    // The loader checked every index entry and every record of the font.
    const uint8_t* entry = nullptr;
    if (code < kTabledGlyphCodes) {
        const uint16_t number = (*f.codes)[code];
        if (number != 0) entry = f.index + (number - 1u) * kGlyphIndexEntrySize;
    } else {
        for (uint32_t j = 0; j < f.font->glyphCount && entry == nullptr; ++j) {
            if (ReadU16(f.index + j * kGlyphIndexEntrySize) == code) entry = f.index + j * kGlyphIndexEntrySize;
        }
    }
    if (entry == nullptr) return {};
    const uint8_t* record = f.index + ReadU32(entry + 2);
    GlyphView glyph;
    glyph.width = ReadU16(record + 2);
    glyph.height = f.font->height;
    glyph.stride = static_cast<int32_t>(GlyphStride(static_cast<uint32_t>(glyph.width)));
    glyph.pixels = record + kGlyphRecordHead;
    return glyph;
}

int32_t DrawGlyph(char16_t code, int16_t x, int16_t y, uint8_t fontId, uint8_t palette) {
    const GlyphView glyph = FindGlyph(code, fontId);
    if (glyph.pixels == nullptr) return 0;
    LcdDrawLevels(x, y, glyph, ColoursOf(palette));
    return glyph.width;
}

int32_t DrawText(const char16_t* text, int16_t x, int16_t y, uint8_t fontId, uint8_t palette) {
    if (text == nullptr) text = u"ERR";
    // The pen runs in 32 bits: a glyph that would start beyond the 16-bit
    // range is off the display anyway, and is not wrapped round to the left.
    int32_t pen = x;
    int32_t count = 0;
    for (; text[count] != 0; ++count) {
        if (pen > INT16_MAX) continue;
        pen += DrawGlyph(text[count], static_cast<int16_t>(pen), y, fontId, palette);
    }
    return count;
}

int32_t TextWidth(const char16_t* text, uint8_t fontId) {
    if (text == nullptr) return 0;
    int32_t width = 0;
    for (const char16_t* p = text; *p != 0; ++p) {
        const GlyphView glyph = FindGlyph(*p, fontId);
        if (glyph.pixels == nullptr) return 0;
        width += glyph.width;
    }
    return width;
}

void IntToText(int32_t value, char16_t* buffer) {
    // Through 64 bits, so that the most negative value has a magnitude too.
    int64_t magnitude = value;
    int n = 0;
    if (magnitude < 0) {
        buffer[n++] = u'-';
        magnitude = -magnitude;
    }
    char16_t digits[10];
    int d = 0;
    do {
        digits[d++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (d > 0) buffer[n++] = digits[--d];
    buffer[n] = 0;
}
