/*
 * Builds the sample font file in memory: a 16-entry grey palette, fourteen 20-pixel glyphs from
 * the regular face, ten 60-pixel digits from the bold face, then the FFFF end code. Each glyph is
 * rendered by TrueType::Render and copied cell by cell into palette indexes.
 */
#include "sample_font.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr uint16_t kLargeDigitCodes = 0x0130;

// Writes the low 16 bits little-endian, low byte first; any higher bits are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// One glyph in a cell of the given height; pixels are indexes 0..15 into
// the file's grey palette.
void PutGlyph(std::vector<uint8_t>& b, uint16_t code, char32_t c, const TrueType& face, double size, int height,
              int baseline) {
    const GreyBitmap g = face.Render(c, size);
    // Clamped so the width fits its byte and a glyph with no advance still gets one column.
    const int width = std::clamp(g.advance, 1, 254);
    Put16(b, code);
    b.push_back(static_cast<uint8_t>(width));
    b.push_back(static_cast<uint8_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int gx = x - g.left;
            // Row baseline - top of the cell holds the bitmap's first row: with baseline 16 and
            // top 12 the bitmap starts at row 4, and cell pixels outside it stay index 0, the
            // palette's white.
            const int gy = y - (baseline - g.top);
            float v = 0;
            if (gx >= 0 && gy >= 0 && gx < g.width && gy < g.rows) v = g.coverage[static_cast<size_t>(gy) * g.width + gx];
            b.push_back(static_cast<uint8_t>(std::lround(v * 15)));
        }
    }
}

}  // namespace

std::vector<uint8_t> BuildSampleFont(const TrueType& regular, const TrueType& bold) {
    std::vector<uint8_t> b;
    // Palette: white to black in 16 steps, as RGB565.
    b.push_back(16);
    for (int i = 0; i < 16; ++i) {
        const int v = 255 - i * 17;
        Put16(b, static_cast<uint32_t>(((v >> 3) << 11) | ((v >> 2) << 5) | (v >> 3)));
    }
    for (char32_t c : std::u32string(U"0123456789.-+ ")) {
        PutGlyph(b, static_cast<uint16_t>(c), c, regular, 17, 20, 16);
    }
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        PutGlyph(b, static_cast<uint16_t>(kLargeDigitCodes + (c - U'0')), c, bold, 56, 60, 50);
    }
    Put16(b, 0xFFFF);
    return b;
}

}  // namespace assetgen
