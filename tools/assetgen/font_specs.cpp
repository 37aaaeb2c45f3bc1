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
    std::vector<FontSpec> specs(4);

    // Font 0, menus and labels: seven list lines from y = 7 plus the header
    // rule must stay above the soft-key bar at y = 207, so 7 x 28 + 8 = 204.
    specs[0].id = 0;
    specs[0].face = regular;
    specs[0].pixelSize = 19;
    specs[0].height = 28;
    specs[0].baseline = 21;
    specs[0].digitAdvance = 12;
    specs[0].characters = LatinCharacters();
    specs[0].symbols = SymbolSet::Text;

    // Font 1, the unit box (120 x 52) and the value editor: unit names of
    // three letters fit the box, nine characters of a COF field from x = 20
    // stay on the display, and the test screen's rows 59 pixels apart keep
    // clear of each other.
    specs[1].id = 1;
    specs[1].face = bold;
    specs[1].pixelSize = 30;
    specs[1].height = 40;
    specs[1].baseline = 31;
    specs[1].digitAdvance = 21;
    specs[1].tabularSigns = true;
    specs[1].characters = LatinCharacters();
    specs[1].symbols = SymbolSet::Text;

    // Font 2, the main value: seven characters from x = 15 end by x = 309,
    // and the line from y = 85 ends above the PK COMP mark at y = 165.
    specs[2].id = 2;
    specs[2].face = bold;
    specs[2].pixelSize = 60;
    specs[2].height = 64;
    specs[2].baseline = 55;
    specs[2].digitAdvance = 42;
    specs[2].tabularSigns = true;
    specs[2].characters = ValueCharacters();
    specs[2].symbols = SymbolSet::Value;

    // Font 3, panel values and symbols: seven characters from x = 212 end by
    // x = 317, and the memory screen's rows are 24 pixels apart.
    specs[3].id = 3;
    specs[3].face = bold;
    specs[3].pixelSize = 20;
    specs[3].height = 24;
    specs[3].baseline = 19;
    specs[3].digitAdvance = 15;
    specs[3].tabularSigns = true;
    specs[3].characters = LatinCharacters();
    specs[3].symbols = SymbolSet::Panel;
    return specs;
}

}  // namespace assetgen
