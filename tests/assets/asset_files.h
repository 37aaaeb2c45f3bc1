// Readers for the committed generated files and their sources, written
// independently of the generator so the tests check the bytes, not the code
// that wrote them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/log/log_text.h"

namespace gzassets {

std::string SourceDir();     // assets/
std::string GeneratedDir();  // assets/generated/
std::vector<uint8_t> ReadBytes(const std::string& path);

struct ParsedGlyph {
    int width = 0;
    std::vector<uint8_t> levels;  // width x font height, 0..15
};

struct ParsedFont {
    uint16_t id = 0;
    int height = 0;
    std::map<char16_t, ParsedGlyph> glyphs;
    // Sum of the advances; -1 when a character is missing (the gauge then
    // measures the whole text as 0).
    int Width(const std::u16string& text) const;
    int Advance(char16_t code) const;  // -1 when missing
};

struct MenuTextFile {
    std::vector<uint16_t> languageOrder;
    std::map<uint16_t, std::map<uint16_t, std::u16string>> texts;  // language -> tag -> text
    std::vector<ParsedFont> fonts;
    std::vector<std::string> faults;  // everything that broke the layout

    const ParsedFont* Font(uint16_t id) const;
    // The chosen language's text, else English, as the gauge falls back.
    std::u16string Text(uint16_t language, uint16_t tag) const;
};

// Follows the layout of the menu-text file byte by byte, checking every
// position and count against the file's size.
MenuTextFile ParseMenuTextFile(const std::vector<uint8_t>& bytes);
// The committed assets/generated/vngzmv1.bin, parsed once.
const MenuTextFile& CommittedMenuTextFile();

struct SourceLanguage {
    uint16_t id = 0;
    std::string file;
    std::map<uint16_t, std::u16string> texts;
};
// assets/text/*.txt. A text that is not UTF-8 within 16 bits reads as
// kUnreadable, which no font holds, so the coverage tests report it.
std::vector<SourceLanguage> ReadTextSources();
inline constexpr char16_t kUnreadable[] = u"\uFFFD";

using gzlog::ToUtf8;

}  // namespace gzassets
