/*
 * Turns a FontSpec and a TrueType face into a Font of fixed-height glyph cells. Each listed
 * character the face has is rendered, placed on the spec's baseline in its own cell and stored;
 * missing characters and clipped ink become warnings, not failures. Digits and the blank, and +
 * and - when tabularSigns is set, get the fixed digit advance with their ink centred; other
 * characters get cells widened to hold all their ink. MeasureFont reads the face's H, x, l and
 * minus so AddSymbols can size the added symbols to match.
 */
#include "font_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "symbols.h"

namespace assetgen {

namespace {

bool IsTabular(char32_t c, const FontSpec& spec) {
    if (c == U' ' || (c >= U'0' && c <= U'9')) return true;
    return spec.tabularSigns && (c == U'+' || c == U'-');
}

std::string Describe(char32_t c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// One character from the face into a glyph cell of the font's height.
Glyph RenderCharacter(char32_t c, const FontSpec& spec, const TrueType& face, std::vector<std::string>& warnings) {
    const GreyBitmap bm = face.Render(c, spec.pixelSize);
    int width = bm.advance;
    int offset = bm.left;
    if (IsTabular(c, spec)) {
        width = spec.digitAdvance;
        // The spare advance is split to centre the ink: digitAdvance 12 and advance 10 shift it by
        // 1; advance 13 gives floor(-0.5) = -1, a shift left.
        offset = bm.left + static_cast<int>(std::floor((spec.digitAdvance - bm.advance) / 2.0));
    } else {
        // Ink left of the pen or past the advance would be painted over by
        // the neighbouring cells (text is drawn opaque), so the cell grows.
        if (offset < 0) {
            width -= offset;
            offset = 0;
        }
        width = std::max(width, offset + bm.width);
    }
    // At least one column, so a character with no advance and no ink still gets a cell.
    Mask mask(std::max(width, 1), spec.height);
    double lost = 0;
    for (int y = 0; y < bm.rows; ++y) {
        for (int x = 0; x < bm.width; ++x) {
            const float v = bm.coverage[static_cast<size_t>(y) * bm.width + x];
            const int px = offset + x;
            // top counts rows above the baseline, so the bitmap's first row goes at baseline -
            // top.
            const int py = spec.baseline - bm.top + y;
            if (px < 0 || py < 0 || px >= mask.width() || py >= mask.height()) {
                lost += v;
                continue;
            }
            mask.ref(px, py) = v;
        }
    }
    // lost sums the coverage that fell outside the cell; up to one pixel's worth passes without a
    // warning.
    if (lost > 1.0) {
        warnings.push_back("font " + std::to_string(spec.id) + ": " + Describe(c) + " is clipped (" +
                           std::to_string(static_cast<int>(lost)) + " pixels of ink)");
    }
    return GlyphFromMask(static_cast<char16_t>(c), mask);
}

}  // namespace

std::u32string LatinCharacters() {
    std::u32string out;
    // 0x20..0x7E and 0xA0..0xFF: 95 + 96 = 191 characters, all within 16 bits for the char16_t
    // glyph codes.
    for (char32_t c = 0x20; c <= 0x7E; ++c) out += c;
    for (char32_t c = 0xA0; c <= 0xFF; ++c) out += c;
    return out;
}

FontMetrics MeasureFont(const FontSpec& spec, const TrueType& face) {
    FontMetrics m;
    m.height = spec.height;
    m.baseline = spec.baseline;
    m.digitAdvance = spec.digitAdvance;
    m.pixelSize = spec.pixelSize;
    const GreyBitmap h = face.Render(U'H', spec.pixelSize);
    const GreyBitmap x = face.Render(U'x', spec.pixelSize);
    const GreyBitmap l = face.Render(U'l', spec.pixelSize);
    const GreyBitmap minus = face.Render(U'-', spec.pixelSize);
    m.capHeight = h.top;
    m.xHeight = x.top;
    // Stem width: the ink of the middle row of "l".
    double ink = 0;
    if (l.rows > 0) {
        const int row = l.rows / 2;
        // Summing coverage across the middle row measures the stem: 0.5, 1, 0.5 give 2.0, and the
        // result is never below 1.
        for (int i = 0; i < l.width; ++i) ink += l.coverage[static_cast<size_t>(row) * l.width + i];
    }
    m.stroke = std::max(1.0, ink);
    // Top of the minus less half its rows: top 8 and 2 rows give an axis 7 above the baseline.
    m.axis = minus.top - minus.rows / 2.0;
    return m;
}

Font BuildFont(const FontSpec& spec, const TrueType& face, std::vector<std::string>& warnings) {
    Font font;
    font.id = spec.id;
    font.height = spec.height;
    for (char32_t c : spec.characters) {
        // A character the face lacks is skipped with a warning, so the font simply has no glyph
        // for it.
        if (!face.Has(c)) {
            warnings.push_back("font " + std::to_string(spec.id) + ": the face lacks " + Describe(c));
            continue;
        }
        font.Put(RenderCharacter(c, spec, face, warnings));
    }
    AddSymbols(font, MeasureFont(spec, face), spec.symbols, face);
    return font;
}

}  // namespace assetgen
