/*
 * Keeps a font's glyphs in a vector ordered by code; Put preserves that order, which Find's binary
 * search relies on. Masks of coverage become glyphs with sixteen grey levels.
 */
#include "glyphs.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

const Glyph* Font::Find(char16_t code) const {
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                                     [](const Glyph& g, char16_t c) { return g.code < c; });
    return (it != glyphs.end() && it->code == code) ? &*it : nullptr;
}

void Font::Put(Glyph glyph) {
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), glyph.code,
                                     [](const Glyph& g, char16_t c) { return g.code < c; });
    // A glyph with an existing code replaces the old one instead of being added twice.
    if (it != glyphs.end() && it->code == glyph.code) {
        *it = std::move(glyph);
    } else {
        glyphs.insert(it, std::move(glyph));
    }
}

int Font::TextWidth(const std::u16string& text) const {
    int width = 0;
    for (char16_t c : text) {
        const Glyph* g = Find(c);
        // One character without a glyph makes the whole width -1.
        if (g == nullptr) return -1;
        width += g->width;
    }
    return width;
}

Glyph GlyphFromMask(char16_t code, const Mask& mask) {
    Glyph g;
    g.code = code;
    g.width = mask.width();
    g.levels.resize(static_cast<size_t>(mask.width()) * mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const double v = std::clamp(static_cast<double>(mask.at(x, y)), 0.0, 1.0);
            // Coverage is clamped to 0..1 and scaled to 0..15; 0.5 gives 7.5, which lround rounds
            // to 8.
            g.levels[static_cast<size_t>(y) * mask.width() + x] = static_cast<uint8_t>(std::lround(v * 15.0));
        }
    }
    return g;
}

}  // namespace assetgen
