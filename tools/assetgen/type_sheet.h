// A picture of every glyph of the fonts and every text of every language,
// drawn the way the gauge draws them (palette 1, black on white), so a
// person can check them by eye.
#pragma once

#include <cstdint>
#include <vector>

#include "glyphs.h"
#include "menu_file.h"

namespace assetgen {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

GreyImage DrawTypeSheet(const std::vector<LanguageTexts>& languages, const std::vector<Font>& fonts);

}  // namespace assetgen
