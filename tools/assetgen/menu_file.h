// The menu-text file "vngzmv1.bin": texts of every language and the fonts,
// written in the layout the firmware reads (firmware/display/menu_text_format.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "firmware/display/menu_text_format.h"
#include "glyphs.h"

namespace assetgen {

struct LanguageTexts {
    uint16_t id = 0;
    std::string name;
    // Sorted by tag, each tag once.
    std::vector<std::pair<uint16_t, std::u16string>> texts;
};

// Languages in file order: the first is the one an unknown language id reads
// as, so English goes first.
std::vector<uint8_t> BuildMenuTextFile(const std::vector<LanguageTexts>& languages, const std::vector<Font>& fonts);

// Reads a file written by BuildMenuTextFile back, checking every position;
// false with a reason when something does not fit.
bool ReadMenuTextFile(const std::vector<uint8_t>& bytes, std::vector<LanguageTexts>& languages,
                      std::vector<Font>& fonts, std::string& error);

}  // namespace assetgen
