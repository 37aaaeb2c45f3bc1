// The symbol glyphs at low codes, drawn as shapes sized from each font.
#pragma once

#include "font_builder.h"
#include "glyphs.h"
#include "truetype.h"

namespace assetgen {

// Symbol codes the screens draw.
namespace sym {
inline constexpr char16_t kFill = 1;
inline constexpr char16_t kUp = 2;
inline constexpr char16_t kDown = 3;
inline constexpr char16_t kLeave = 4;
inline constexpr char16_t kReturnStand = 5;
inline constexpr char16_t kStaticCof = 6;  // in the panel font: the charge mark
inline constexpr char16_t kKineticCof = 7;
inline constexpr char16_t kDash = 10;  // minus and overload mark
inline constexpr char16_t kTransmit = 17;
inline constexpr char16_t kDeviation = 18;
inline constexpr char16_t kMean = 19;
inline constexpr char16_t kRange = 20;
inline constexpr char16_t kMinimum = 21;
inline constexpr char16_t kMaximum = 22;
inline constexpr char16_t kStop = 0x17;
inline constexpr char16_t kStart = 0x18;
inline constexpr char16_t kBreakDrop = 25;
inline constexpr char16_t kTarget = 26;
inline constexpr char16_t kClock = 27;
inline constexpr char16_t kPlusSlot = 30;
inline constexpr char16_t kMinusSlot = 31;
inline constexpr char16_t kStatistics = 0x01A9;
// Splash logo of the value font: 2 the whole mark, 3..8 its parts.
inline constexpr char16_t kLogo = 2;
inline constexpr char16_t kLogoFirstPart = 3;
inline constexpr char16_t kLogoLastPart = 8;
}  // namespace sym

void AddSymbols(Font& font, const FontMetrics& m, SymbolSet set, const TrueType& face);

}  // namespace assetgen
