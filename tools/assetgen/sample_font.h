// A small "font20_60p.bin" so the start-up font reader works on a real file:
// a byte with the palette length, the palette in RGB565, then glyphs
// {u16 code, width byte, height byte, width x height palette indexes}, ended
// by the code FFFF. All 16-bit values little-endian.
#pragma once

#include <cstdint>
#include <vector>

#include "truetype.h"

namespace assetgen {

// Digits and a few signs 20 pixels high under their own codes, and digits 60
// pixels high under codes 0x0130..0x0139.
std::vector<uint8_t> BuildSampleFont(const TrueType& regular, const TrueType& bold);

}  // namespace assetgen
