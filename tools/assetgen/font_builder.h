// Builds the gauge's fonts 0..3 from TrueType faces plus our own symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphs.h"
#include "truetype.h"

namespace assetgen {

enum class SymbolSet {
    Text,     // menus and labels: field glyphs, COF marks, clock
    Value,    // large main value: field glyphs and the splash logo
    Panel,    // panel values and soft-key symbols: everything else
};

struct FontSpec {
    uint16_t id = 0;
    std::string face;       // TrueType file
    double pixelSize = 0;   // em size
    int height = 0;         // line height = glyph height
    int baseline = 0;       // baseline row from the top of the line
    // Digits, the blank and the field glyphs 1, 10, 30, 31 all take this
    // advance: display fields redraw only the characters that changed, so
    // their positions must not depend on which digit stands where.
    int digitAdvance = 0;
    // '+' and '-' take the digit advance as well (fonts used for numbers).
    bool tabularSigns = false;
    std::u32string characters;  // text characters taken from the face
    SymbolSet symbols = SymbolSet::Text;
};

// Where symbols sit in a font, measured from its face.
struct FontMetrics {
    int height = 0;
    int baseline = 0;
    int digitAdvance = 0;
    double pixelSize = 0;
    double capHeight = 0;  // height of "H" above the baseline
    double xHeight = 0;
    double stroke = 0;     // stem width of "l"
    double axis = 0;       // centre height of "-" above the baseline
};

// Printable ASCII and Latin-1: everything the four languages need.
std::u32string LatinCharacters();

Font BuildFont(const FontSpec& spec, const TrueType& face, std::vector<std::string>& warnings);
FontMetrics MeasureFont(const FontSpec& spec, const TrueType& face);

}  // namespace assetgen
