// The gauge's bitmap fonts as the generator builds them: glyphs of 16 grey
// levels, every glyph as high as its font's line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace assetgen {

struct Glyph {
    char16_t code = 0;
    int width = 0;
    // width x height levels 0..15, row after row.
    std::vector<uint8_t> levels;
};

struct Font {
    uint16_t id = 0;
    int height = 0;
    std::vector<Glyph> glyphs;  // sorted by code

    const Glyph* Find(char16_t code) const;
    // Adds or replaces the glyph of that code.
    void Put(Glyph glyph);
    // Sum of advances; -1 when a character is missing.
    int TextWidth(const std::u16string& text) const;
};

// A glyph from a coverage mask (mask height must equal the font height).
Glyph GlyphFromMask(char16_t code, const Mask& mask);

}  // namespace assetgen
