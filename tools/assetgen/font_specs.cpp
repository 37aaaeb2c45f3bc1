#include "font_specs.h"

namespace assetgen {

namespace {

// The main value shows numbers, and "ERR" when there is none; capitals that
// reach below the baseline (J, Q) would not fit the line and are left out.
std::u32string ValueCharacters() {
    std::u32string out = U" %+,-./0123456789";
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        if (c != U'J' && c != U'Q') out += c;
    }
    return out;
}

}  // namespace

std::vector<FontSpec> GaugeFontSpecs(const std::string& fontDir) {
    const std::string regular = fontDir + "/DejaVuSans.ttf";
    const std::string bold = fontDir + "/DejaVuSans-Bold.ttf";
    return {
        // Font 0, menus and labels: seven list lines from y = 7 plus the
        // header rule stay above the soft-key bar at y = 207 (7 x 28 + 8).
        {.id = 0, .face = regular, .pixelSize = 19, .height = 28, .baseline = 21, .digitAdvance = 12,
         .tabularSigns = false, .characters = LatinCharacters(), .symbols = SymbolSet::Text},
        // Font 1, the unit box (120 x 52) and the value editor: unit names of
        // three letters fit the box, nine characters of a COF field from
        // x = 20 stay on the display, and the test screen's rows 59 pixels
        // apart keep clear of each other.
        {.id = 1, .face = bold, .pixelSize = 30, .height = 40, .baseline = 31, .digitAdvance = 21,
         .tabularSigns = true, .characters = LatinCharacters(), .symbols = SymbolSet::Text},
        // Font 2, the main value: seven characters from x = 15 end by
        // x = 309, and the line from y = 85 ends above the PK COMP mark at
        // y = 165.
        {.id = 2, .face = bold, .pixelSize = 60, .height = 64, .baseline = 55, .digitAdvance = 42,
         .tabularSigns = true, .characters = ValueCharacters(), .symbols = SymbolSet::Value},
        // Font 3, panel values and symbols: seven characters from x = 212 end
        // by x = 317, and the memory screen's rows are 24 pixels apart.
        {.id = 3, .face = bold, .pixelSize = 20, .height = 24, .baseline = 19, .digitAdvance = 15,
         .tabularSigns = true, .characters = LatinCharacters(), .symbols = SymbolSet::Panel},
    };
}

}  // namespace assetgen
