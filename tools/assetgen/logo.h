// The splash logo of the value font: a dial and the name, our own design.
#pragma once

#include "font_builder.h"
#include "glyphs.h"
#include "truetype.h"

namespace assetgen {

// Glyph 2: the whole logo; glyphs 3..8: its parts, drawn one after another
// in different colours (dial, "G", "zm", "si", "m", a chevron).
void AddLogo(Font& font, const FontMetrics& m, const TrueType& face);

}  // namespace assetgen
